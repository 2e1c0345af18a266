#pragma once

#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

// The behaviour the main game's pop layer and the mini-games' twin share: a full-screen colour
// layer whose one-touch handler at -128 swallows every touch while the layer and all its
// ancestors are visible, optionally closing on the first one. Derived is the concrete layer;
// Traits gives its design size and background fill scale.
namespace popwidgets {

// A member function of the hook target that takes the pop layer.
using NodeSelector = void (engine::Ref::*)(engine::Node*);

template <typename T>
NodeSelector nodeSelector(void (T::*member)(engine::Node*)) {
    return static_cast<NodeSelector>(member);
}

template <typename Derived, typename CloseDelegate, typename Traits>
class PopLayerBase : public engine::ColorLayer, public CloseDelegate {
public:
    static constexpr int kTouchPriority = -128;

    static Derived* create() { return engine::createAutoreleased<Derived>(); }
    // The given nodes become children; the list ends at the first null.
    template <typename... More>
    requires(std::is_base_of_v<engine::Node, More>&&...) static Derived* create(engine::Node* first,
                                                                                More*... more) {
        Derived* layer = create();
        if (!layer) return nullptr;
        engine::Node* nodes[] = {first, static_cast<engine::Node*>(more)...};
        for (engine::Node* node : nodes) {
            if (!node) break;
            layer->addChild(node);
        }
        return layer;
    }
    // A titled pop-up from picture names; every argument may be null. A background given with
    // a scene lives in that scene, filled over the window, and goes when the layer goes.
    static Derived* create(const char* background, engine::Scene* scene, const char* title,
                           const char* backNormal, const char* backPressed, const char* closeNormal,
                           const char* closePressed, const char* icon) {
        Derived* layer = create();
        if (!layer) return nullptr;
        layer->buildTitled(background, scene, title, backNormal, backPressed, closeNormal,
                           closePressed, icon);
        return layer;
    }

    bool init() override {
        if (!engine::ColorLayer::init()) return false;
        isSelfDismiss_ = true;
        backgroundSprite_ = nullptr;
        titleBackground_ = nullptr;
        icon_ = nullptr;
        target_ = nullptr;
        engine::Size d = Traits::designSize();
        touchFrame_ = engine::Rect(0, d.height, d.width, d.height);
        unTouchFrame_ = engine::Rect(-d.width, -d.height, 0, 0);
        setTouchMode(TouchMode::OneByOne);
        setTouchPriority(kTouchPriority);
        setTouchEnabled(true);
        return true;
    }

    virtual engine::Sprite* getBackgroundSprite() const { return backgroundSprite_; }
    virtual void setBackgroundSprite(engine::Sprite* sprite) { backgroundSprite_ = sprite; }
    // Kept for callers; no touch handling reads them.
    virtual engine::Rect getTouchFrame() const { return touchFrame_; }
    virtual void setTouchFrame(const engine::Rect& r) { touchFrame_ = r; }
    virtual engine::Rect getUnTouchFrame() const { return unTouchFrame_; }
    virtual void setUnTouchFrame(const engine::Rect& r) { unTouchFrame_ = r; }
    virtual bool getIsSelfDismiss() const { return isSelfDismiss_; }
    virtual void setIsSelfDismiss(bool on) { isSelfDismiss_ = on; }
    virtual engine::Ref* getTarget() const { return target_; }
    virtual void setTarget(engine::Ref* target) { target_ = target; }
    virtual NodeSelector getOnExitSelector() const { return onExit_; }
    virtual void setOnExitSelector(NodeSelector s) { onExit_ = s; }
    virtual NodeSelector getOnEnterSelector() const { return onEnter_; }
    virtual void setOnEnterSelector(NodeSelector s) { onEnter_ = s; }
    void closeView(engine::Node*) override { removeFromParent(); }

    engine::Sprite* getTitleBackground() const { return titleBackground_; }
    engine::Sprite* getIcon() const { return icon_; }

    // The title bar at the top-left of the design area; replaces the previous one.
    engine::Sprite* setTitleBackground(const std::string& path) {
        if (titleBackground_) {
            titleBackground_->removeFromParent();
            titleBackground_ = nullptr;
            icon_ = nullptr;
        }
        engine::Sprite* title = engine::Sprite::create(path);
        if (!title) return nullptr;  // the texture cache has logged it
        title->setAnchorPoint({0, 1});
        title->setPosition(0, Traits::designSize().height);
        addChild(title);
        titleBackground_ = title;
        return title;
    }
    // An icon at the title's centre; nothing without a title.
    void setIcon(const std::string& path) {
        if (!titleBackground_) return;
        if (icon_) {
            icon_->removeFromParent();
            icon_ = nullptr;
        }
        engine::Sprite* icon = engine::Sprite::create(path);
        if (!icon) return;
        engine::Size t = titleBackground_->getContentSize();
        icon->setPosition(t.width / 2, t.height / 2);
        titleBackground_->addChild(icon);
        icon_ = icon;
    }

    // Removes the layer, and the background too when it lives elsewhere (in a scene).
    void removeFromParent() {
        engine::Sprite* background = backgroundSprite_;
        backgroundSprite_ = nullptr;
        if (getParent()) removeFromParentAndCleanup(true);
        if (background && background->getParent()) background->removeFromParentAndCleanup(true);
    }
    void goBackCallBack(engine::Ref*) { removeFromParent(); }

    bool touchBegan(engine::Touch*, engine::Event*) override {
        if (!isVisibleInTree()) return false;
        if (isSelfDismiss_) removeFromParent();
        return true;
    }

    void onEnter() override {
        engine::ColorLayer::onEnter();
        if (target_ && onEnter_) (target_->*onEnter_)(this);
    }
    void onExit() override {
        engine::ColorLayer::onExit();
        if (target_ && onExit_) (target_->*onExit_)(this);
    }

protected:
    bool isSelfDismiss_ = true;
    engine::Sprite* backgroundSprite_ = nullptr;  // not owned; may live in a scene
    engine::Sprite* titleBackground_ = nullptr;   // a child while set
    engine::Sprite* icon_ = nullptr;              // a child of the title while set
    engine::Ref* target_ = nullptr;               // not owned
    NodeSelector onEnter_ = nullptr;
    NodeSelector onExit_ = nullptr;
    engine::Rect touchFrame_;
    engine::Rect unTouchFrame_;

private:
    void buildTitled(const char* background, engine::Scene* scene, const char* title,
                     const char* backNormal, const char* backPressed, const char* closeNormal,
                     const char* closePressed, const char* icon) {
        engine::Size d = Traits::designSize();
        if (background) {
            if (engine::Sprite* sprite = engine::Sprite::create(background)) {
                backgroundSprite_ = sprite;
                if (scene) {
                    engine::Size win = engine::Director::instance().winSize();
                    sprite->setPosition(win.width / 2, win.height / 2);
                    sprite->setScale(Traits::fillScale(d));
                    scene->addChild(sprite);
                } else {
                    sprite->setPosition(d.width / 2, d.height / 2);
                    addChild(sprite);
                }
            }
        }
        if (title) setTitleBackground(title);
        if (titleBackground_) {
            float barMid = titleBackground_->getContentSize().height / 2;
            if (backNormal && addTitleButton(backNormal, backPressed, false, barMid))
                isSelfDismiss_ = false;
            if (closeNormal && addTitleButton(closeNormal, closePressed, true, barMid))
                isSelfDismiss_ = false;
        }
        if (icon) setIcon(icon);
    }

    bool addTitleButton(const char* normal, const char* pressed, bool right, float barMid) {
        auto* item =
            engine::ImageMenuItem::create(normal, pressed ? pressed : "",
                                          [this](engine::Ref* sender) { goBackCallBack(sender); });
        if (!item) return false;
        engine::Menu* menu = engine::Menu::createWithItem(item);
        if (!menu) return false;
        float w = item->getContentSize().width;
        float x = right ? Traits::designSize().width - w / 2 : w / 2;
        menu->setPosition(x, barMid);
        titleBackground_->addChild(menu);
        return true;
    }
};

}  // namespace popwidgets
