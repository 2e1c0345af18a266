/*
 * Ties a callback to a node, and adds a variant that switches between up to three child pictures.
 * A change of picture, selection or enabled flag ends in updateImages, which asks shownImage which
 * picture fits the flags and hides the others. Visibility is thus worked out afresh from the flags
 * each time, and the flags must be changed before updateImages is called.
 */
#include "engine/ui/MenuItem.h"

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    // Menu's alignment sets positions as item centres, so it depends on this anchor.
    anchorPoint_ = {0.5f, 0.5f};
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    // Calling an empty std::function would throw, so an item without a callback does nothing.
    if (!enabled_ || !callback_) return;
    // The callback may drop the item or overwrite itself; run a copy on a live item.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

namespace {
// Null can mean either no name or a failed load; create tells them apart by looking at the name
// again.
Sprite* spriteOrNull(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
}  // namespace

ImageMenuItem* ImageMenuItem::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

ImageMenuItem* ImageMenuItem::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    Sprite* n = Sprite::create(normal);
    Sprite* s = spriteOrNull(selected);
    Sprite* d = spriteOrNull(disabled);
    // The texture cache has logged the missing picture.
    if (!n || (!selected.empty() && !s) || (!disabled.empty() && !d)) return nullptr;
    return createWithNodes(n, s, d, std::move(callback));
}

ImageMenuItem* ImageMenuItem::createWithNodes(Node* normal, Node* selected, Node* disabled,
                                              Callback callback) {
    auto* item = new ImageMenuItem();
    if (!item->initWithNodes(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool ImageMenuItem::initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        ENGINE_WARN("image menu item: no normal picture");
        return false;
    }
    // The node has to be initialised before the setters below add children to it.
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void ImageMenuItem::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Without this, setting the current picture again would clean it up and take it out, only to
    // add it back.
    if (slot.get() == image) return;
    // Removed while the slot still refers to it, so the old picture outlives its own removal.
    if (slot) removeChild(slot.get(), true);
    // Filled before the new picture leaves its former parent, whose reference may be the last one.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        // The picture's bottom-left corner goes to the item's origin, so the normal picture covers
        // exactly the area Menu tests for touches.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image, kImageZ);
    }
}

void ImageMenuItem::setNormalImage(Node* image) {
    if (!image) {
        ENGINE_WARN("image menu item: null normal picture refused");
        return;
    }
    replaceImage(normal_, image);
    // Only the normal picture sets the size, so the touch area stays put when a larger or smaller
    // selected picture is shown.
    setContentSize(image->getContentSize());
    updateImages();
}

void ImageMenuItem::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImages();
}

void ImageMenuItem::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImages();
}

bool ImageMenuItem::setNormalImageFile(const std::string& file) {
    Sprite* s = Sprite::create(file);
    if (!s) return false;
    setNormalImage(s);
    return true;
}

bool ImageMenuItem::setSelectedImageFile(const std::string& file) {
    Sprite* s = Sprite::create(file);
    if (!s) return false;
    setSelectedImage(s);
    return true;
}

bool ImageMenuItem::setDisabledImageFile(const std::string& file) {
    Sprite* s = Sprite::create(file);
    if (!s) return false;
    setDisabledImage(s);
    return true;
}

Node* ImageMenuItem::shownImage() const {
    // Disabled wins over selected: a disabled item with no disabled picture shows the normal one,
    // even while selected_ is true.
    if (!enabled_) return disabled_ ? disabled_.get() : normal_.get();
    if (selected_ && selectedImage_) return selectedImage_.get();
    return normal_.get();
}

void ImageMenuItem::updateImages() {
    Node* shown = shownImage();
    // A slot may be empty, and hidden pictures stay children, so switching back only flips
    // visibility.
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setVisible(n == shown);
}

void ImageMenuItem::selected() {
    // The base sets the flag that updateImages reads, so it goes first.
    MenuItem::selected();
    updateImages();
}

void ImageMenuItem::unselected() {
    MenuItem::unselected();
    updateImages();
}

void ImageMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void ImageMenuItem::setColor(const Color3B& c) {
    MenuItem::setColor(c);
    // Hidden pictures are tinted too, so a later change of state shows the same colour.
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setColor(c);
}

}  // namespace engine
