/*
 * Puts the face on one layer and the draggable tools on another, and keeps what each treatment has
 * done so far. Tools report their drags through the delegate methods; the private move methods
 * compare a tool's place with a part of the face and start the treatment when they meet. Most
 * treatments then run as a chain of timed actions whose callbacks hand the tool back, while flags
 * keep a finished step from starting twice. Taps on the scene itself take off the mask and the
 * cucumber slices. A page change cuts the running tool actions short, so it also restores what
 * their callbacks would have restored.
 */
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "game/app/ZRSceneBase.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"

// Level 4: a close-up of the girl's face with its troubles, and three pages of tools that
// treat them in any order. The next button on the last page stores "LEVEL_4_PASSED" and hands
// the face to the display scene.
class TPX_SpaScene : public ZRSceneBase, public KVTouchableSpriteDelegate {
public:
    // The values index both tools_ and the kTools table, so the two must keep this order. kCuke1
    // and kCuke2 must stay neighbours: slice i is found as kCuke1 + i.
    enum Tool {
        kMaskTub = 0,
        kCuke1,
        kCuke2,
        kSteamer,
        kRemover,
        kSwab,
        kTweezers,
        kCurler,
        kPuff,
        kStrip,
        kToolCount
    };
    // The two eyes index the per-eye arrays below; kNoEye must be ruled out before it is used as
    // an index.
    enum Eye { kLeftEye = 0, kRightEye = 1, kNoEye = -1 };
    // A slice goes from kOnPlate to kOnEye when it snaps, to kTakingOff when tapped, and back to
    // kOnPlate in afterCuke. A page change to the first page resets it from any state.
    enum CukeState { kOnPlate = 0, kOnEye = 1, kTakingOff = 2 };
    static constexpr int kPimpleTag = 2001;   // 2001-2003
    // afterQuDou derives the tag from the pimple's own: pimple 2002 leaves red spot 2012. Changing
    // one base means changing the other, or the spots are no longer found.
    static constexpr int kRedSpotTag = 2011;  // pimple tag + 10
    static constexpr int kHairTag = 2100;     // 2100-2109, left and right of each pair
    static constexpr int kPimpleCount = 3;
    static constexpr int kHairCount = 10;
    static constexpr int kPageCount = 3;
    // The steam and powder puffs, found on their tool by tag: both may remove themselves.
    static constexpr int kSteamTag = 4001;
    static constexpr int kPowderTag = 4002;

    static engine::Scene* scene();
    static TPX_SpaScene* create() { return engine::createAutoreleased<TPX_SpaScene>(); }
    bool init() override;
    const char* className() const override { return "TPX_SpaScene"; }
    void onEnterTransitionDidFinish() override;

    void didStartMovingSprite(KVTouchableSprite* sprite) override;
    void didMoveSprite(KVTouchableSprite* sprite) override;
    void didEndMovingSprite(KVTouchableSprite* sprite) override;
    // Reaches the scene only while its own touches are enabled; the mask and slice steps switch
    // them on and off.
    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;

    void selectNextStepCallback(engine::Ref* sender);
    void selectUpStepCallback(engine::Ref* sender);
    void nextScene(engine::Ref* sender);

    // Read back by tests and tools.
    KVTouchableSprite* getTool(int index) const { return tools_[index]; }
    engine::Layer* getGirlLayer() const { return girlLayer_.get(); }
    engine::Layer* getToolLayer() const { return toolLayer_.get(); }
    engine::Layer* getTopLayer() const { return topLayer_.get(); }
    engine::Node* getBody() const { return body_; }
    engine::Sprite* getHead() const { return head_; }
    engine::RenderTexture* getFreckleTexture() const { return freckles_.get(); }
    MLV_Element* getBlackheads() const { return blackheads_; }
    engine::Sprite* getEyelash(int eye) const { return eyelashes_[eye]; }
    engine::Sprite* getDarkCircle(int eye) const { return darkCircles_[eye]; }
    engine::Sprite* getMask() const { return mask_.get(); }
    MLV_Element* getPimple(int i) const;   // 0-2
    MLV_Element* getRedSpot(int i) const;  // 0-2; null until its pimple is gone
    MLV_Element* getHair(int i) const;     // 0-9
    engine::Node* getSteam() const;
    engine::Node* getPowder() const;
    engine::MenuItem* getNextItem() const { return nextItem_; }
    engine::MenuItem* getLeftItem() const { return leftItem_; }
    engine::MenuItem* getRightItem() const { return rightItem_; }
    int getPage() const { return page_; }
    bool isMaskOn() const { return maskOn_; }
    int getCukeState(int slice) const { return cukeState_[slice]; }
    int getCukeEye(int slice) const { return cukeEye_[slice]; }
    bool isEyeCovered(int eye) const { return eyeCovered_[eye]; }
    bool isCircleFaded(int eye) const { return circleFaded_[eye]; }
    bool isEyelashCurled(int eye) const { return curled_[eye]; }

private:
    void initBody();
    void initTool();
    void initMenu();
    void initFaceIll();
    void paintFreckles();
    void selectElementCallback();
    void updateArrows();

    void moveCuke(KVTouchableSprite* slice);
    // fadeCircle is false when the caller has already hidden the dark circle itself.
    void takeOffCuke(int slice, bool fadeCircle);
    void afterCuke(int slice);
    void moveMianMo(KVTouchableSprite* tub);
    void peelMask();
    void showMianMoTool();
    void setMianMoEnable();
    void moveChuDouQi(KVTouchableSprite* remover);
    void afterQuDou(engine::Node* pimple);
    void moveMianQian(KVTouchableSprite* swab);
    void pauseRedSpots();
    void moveNosePaste(KVTouchableSprite* strip);
    void afterMoveBiTie();
    void removeSp(engine::Node* usedStrip);
    KVTouchableSprite* makeStrip();
    void moveNipperSp(KVTouchableSprite* tweezers);
    void moveEyelashCurler(KVTouchableSprite* curler);
    void jiemaoAnimation(int eye);
    void afterJuanJieMao();
    void moveFreckle(KVTouchableSprite* puff);

    int toolIndex(const KVTouchableSprite* sprite) const;
    void goHome(int tool);
    void restOnPlate(KVTouchableSprite* slice);
    // A point of the girl layer in the head's space, and the other way.
    engine::Vec2 girlToHead(engine::Vec2 p) const;
    // Tools live on the tool layer and face parts on the head, so a tool's position must be
    // converted before it is tested against a part's bounding box.
    engine::Vec2 toolToHead(engine::Vec2 p) const;
    engine::Vec2 headToTool(engine::Vec2 p) const;
    engine::Vec2 headCentre() const;  // on the tool layer

    engine::RefPtr<engine::Layer> girlLayer_, toolLayer_, topLayer_;
    // The raw pointers below do not keep their nodes alive: a node taken out of the tree must have
    // its pointer replaced first, as removeSp does for the strip.
    engine::Node* body_ = nullptr;
    engine::Sprite* head_ = nullptr;
    engine::Sprite* eyelashes_[2] = {};
    engine::Sprite* darkCircles_[2] = {};
    MLV_Element* blackheads_ = nullptr;
    engine::RefPtr<engine::RenderTexture> freckles_;
    // Never shown as a picture of its own in the treatment: moveFreckle draws it by hand into the
    // freckle texture.
    engine::RefPtr<engine::Sprite> eraser_;
    // Null until the tub first reaches the face, then reused for later masks.
    engine::RefPtr<engine::Sprite> mask_;
    engine::Sprite* plate_ = nullptr;
    engine::Sprite* powderBox_ = nullptr;
    // An entry may be null, so each use checks it first.
    KVTouchableSprite* tools_[kToolCount] = {};
    engine::MenuItem* nextItem_ = nullptr;
    engine::MenuItem* leftItem_ = nullptr;
    engine::MenuItem* rightItem_ = nullptr;

    int page_ = 0;
    // cukeState_ and cukeEye_ are indexed by slice, the flags after them by eye. Slice 1 on the
    // left eye gives cukeEye_[1] = 0 and eyeCovered_[0] = true.
    int cukeState_[2] = {kOnPlate, kOnPlate};
    int cukeEye_[2] = {kNoEye, kNoEye};
    bool eyeCovered_[2] = {};
    // Unlike the slice states, faded circles and curled lashes are not reset by a page change, so
    // the treated face keeps its progress.
    bool circleFaded_[2] = {};
    bool curled_[2] = {};
    bool maskOn_ = false;
    bool finished_ = false;
};
