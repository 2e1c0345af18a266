#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Something a menu can activate. The callback gets the item as sender; it is a plain
// std::function, so a target that owns the menu does not get retained by it (bind() makes one
// from a target and a member function). A disabled item never calls back.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    template <typename T>
    static Callback bind(T* target, void (T::*selector)(Ref*)) {
        return [target, selector](Ref* sender) { (target->*selector)(sender); };
    }

    static MenuItem* create(Callback callback);
    bool initWithCallback(Callback callback);
    const char* className() const override { return "MenuItem"; }
    LayoutRole layoutRole() const override {
        return enabled_ ? LayoutRole::TouchTarget : Node::layoutRole();
    }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls back when enabled. Safe when the callback removes the item, replaces the callback
    // or disables the item.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The touch area in the parent's space.
    Rect rect() const { return boundingBox(); }

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A menu item showing one of three pictures: normal, selected (while a finger is on it) and
// disabled. A missing selected or disabled picture falls back to the normal one. Content size
// follows the normal picture; the pictures draw below every child the item is given.
class ImageMenuItem : public MenuItem {
public:
    // Empty selected or disabled names mean none; a picture that cannot be loaded gives null.
    static ImageMenuItem* create(const std::string& normal, const std::string& selected,
                                 Callback callback);
    static ImageMenuItem* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    // From nodes (usually sprites); the normal one is required.
    static ImageMenuItem* createWithNodes(Node* normal, Node* selected, Node* disabled,
                                          Callback callback);

    bool initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);
    const char* className() const override { return "ImageMenuItem"; }

    // Swaps a picture; a null selected or disabled one removes it, a null normal one is refused.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // Swaps a picture by file name; false (and the old picture kept) when it cannot be loaded.
    bool setNormalImageFile(const std::string& file);
    bool setSelectedImageFile(const std::string& file);
    bool setDisabledImageFile(const std::string& file);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    // The picture on show now.
    Node* shownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Pass colour on to the pictures, as a sprite item is expected to tint.
    void setColor(const Color3B& c) override;

protected:
    // Below any z a caller gives a child.
    static constexpr int kImageZ = -1000000;

    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImages();

    RefPtr<Node> normal_, selectedImage_, disabled_;
};

}  // namespace engine
