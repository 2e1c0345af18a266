#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/ui/MenuItem.h"
#include "game/app/ZRKeyPadScence.h"
#include "game/app/ZRSceneBase.h"
#include "game/draw/DrawSceneDelegate.h"

// Every level ends here: the finished picture over a themed background with twinkling stars,
// and buttons to save it to the album (the album's answer shows over the save button: a tick
// and sparkles, or a shake under a frowning face), mail it, doodle on it in the drawing studio,
// or go back to the map. Towards the studio it lends the picture with its background and the doodle
// so far, and takes them back when the studio closes.
class MLV_DisplayScene : public ZRSceneBase, public QuilloDraw::DrawSceneDelegate {
public:
    static constexpr int kBackgroundInPictureZ = -500;
    static constexpr int kPictureZ = 1;
    static constexpr int kDoodleZ = 100;
    static constexpr int kStarCount = 5;
    // A host that never answers a save cannot lock the button for longer than this.
    static constexpr double kSaveAnswerWait = 3.0;
    // What the child sees and hears when the album has the picture, and when it could not
    // take it.
    static constexpr const char* kSavedBadge = "ui_save_ok.png";
    static constexpr const char* kNotSavedBadge = "ui_save_no.png";
    static constexpr const char* kSavedSound = "picture_saved.wav";
    static constexpr const char* kNotSavedSound = "picture_not_saved.wav";
    static constexpr int kSparkleCount = 8;
    // How long each answer's feedback shows, in seconds; it is gone after that.
    static constexpr float kSavedFeedbackSeconds = 1.5f;
    static constexpr float kNotSavedFeedbackSeconds = 1.4f;
    // The save button shows half-faded while the album's answer is awaited.
    static constexpr uint8_t kSaveBusyOpacity = 128;

    // Adopts what the level hands over; any argument may be null.
    static engine::Scene* scene(engine::Node* pictureNode, engine::RenderTexture* renderTexture,
                                engine::Node* overlayNode);
    static engine::Scene* scene(engine::Node* pictureNode, engine::RenderTexture* renderTexture,
                                engine::Node* overlayNode, bool);
    static MLV_DisplayScene* create() { return engine::createAutoreleased<MLV_DisplayScene>(); }
    bool init() override;
    ~MLV_DisplayScene() override;
    const char* className() const override { return "MLV_DisplayScene"; }

    // decimal "CAKE_PICTURE" + ".png", in the writable directory.
    std::string getPicturePath();

    void screenshotsClickCallBack(engine::Ref* sender);
    void emailClickCallBack(engine::Ref* sender);
    void clickDrawButton(engine::Ref* sender);
    void doneMenuCallBack(engine::Ref* sender);
    void openKipzoClick(engine::Ref* sender);

    engine::Node* backgroundNode(engine::Node* drawLayer) override;
    engine::Node* coverDoodleNode(engine::Node* drawLayer) override;
    void didDoodleFinish(engine::Node* backgroundNode, engine::Node* doodleNode) override;

    ZRBgLayer* getBackgroundLayer() const { return backgroundLayer_.get(); }
    engine::Layer* getContentLayer() const { return contentLayer_.get(); }
    engine::Layer* getDoneLayer() const { return doneLayer_.get(); }
    engine::Layer* getButtonLayer() const { return buttonLayer_.get(); }
    engine::Layer* getStarLayer() const { return starLayer_.get(); }
    engine::Node* getPictureNode() const { return pictureNode_.get(); }
    engine::Node* getDoodleNode() const { return doodleNode_.get(); }
    engine::MenuItem* getDoneItem() const { return doneItem_; }
    engine::MenuItem* getSaveItem() const { return saveItem_; }
    // Holds the feedback of the last album answer while it shows (over the save button).
    engine::Node* getSaveFeedbackNode() const { return saveFeedback_.get(); }
    bool isSaveAwaitingAnswer() const;

    // The background of the scene that finished (see GameSharedService::finishedScene), or
    // null for a value that has none.
    static const char* backgroundForFinishedScene(int finishedScene);

private:
    void addButtons();
    void addDrawButton();
    void addPortalButton();
    void startStar();
    void loadChartBoost(float);
    // Background and content (picture, render texture, overlay, doodle) into a window-sized
    // picture under the name; no buttons, no stars.
    bool renderPicture(const std::string& fileName);
    void pictureDidSave();
    void setSaveBusy(bool busy);
    // A tick pops up over the save button and sparkles fly out of it, with a chime.
    void showPictureSaved();
    // The save button shakes under a cross, with a soft falling tone.
    void showPictureNotSaved();

    engine::Size reference_{320, 480};
    engine::RefPtr<ZRBgLayer> backgroundLayer_;  // lent to the studio inside the picture node
    engine::RefPtr<engine::Layer> contentLayer_;
    engine::RefPtr<engine::Layer> doneLayer_;
    engine::RefPtr<engine::Layer> buttonLayer_;
    engine::RefPtr<engine::Layer> starLayer_;
    engine::RefPtr<engine::Node> pictureNode_;
    engine::RefPtr<engine::Node> doodleNode_;
    engine::MenuItem* doneItem_ = nullptr;  // a child of the done layer
    engine::MenuItem* saveItem_ = nullptr;  // a child of the button layer
    engine::Vec2 saveHome_;                 // where the save button rests between shakes
    engine::RefPtr<engine::Node> saveFeedback_;
    int savesAsked_ = 0;  // asks of this scene whose answers are still to come
    bool saveAwaitingAnswer_ = false;
    double saveAskedAt_ = 0;
};
