#include "MiniGameMainPage.h"

#include "app/MiniGameSharedService.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"

namespace {
// The stand-in screen: the back key pops it.
class HubStandInLayer : public engine::Layer {
public:
    static HubStandInLayer* create() { return engine::createAutoreleased<HubStandInLayer>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        setKeypadEnabled(true);
        return true;
    }
    const char* className() const override { return "MiniGameHubStandIn"; }
    void keyBackClicked() override { engine::Director::instance().popScene(); }
};
}  // namespace

engine::Scene* MiniGameMainPage::scene(int, bool keepReward) {
    if (!keepReward) MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
    engine::Scene* scene = engine::Scene::create();
    if (HubStandInLayer* layer = HubStandInLayer::create()) scene->addChild(layer);
    return scene;
}
