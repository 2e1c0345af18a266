/*
 * Builds the studio, keeps its drawing state and turns that state into the brush the canvas paints
 * with. A press on the pen or stamp button switches the tool and opens a menu; the menu's change
 * callback copies the choice back and rebuilds the bar button, and its close callback hides it and
 * calls loadBursh. Two flags steer the handlers: popLayer_ is set while a menu is up, and leaving_
 * once the back action has begun. On the way out the canvas is rendered to a picture before the
 * delegate is told and the scene is popped.
 */
#include "game/draw/DrawScene.h"

#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/PNServices.h"
#include "game/draw/DrawStampsMenu.h"
#include "game/draw/QNDropDownPopLayer.h"
#include "game/draw/ResourcesLoader.h"

namespace QuilloDraw {

namespace {
constexpr const char* kTimedEvent = "DrawScene";
// init loads these lists and the destructor removes them, both by walking this array, so a list
// added here is also released.
constexpr const char* kFrameLists[] = {"DrawResources/ui/common.plist",
                                       "DrawResources/ui/draw.plist",
                                       "DrawResources/stamp/stamp.plist"};
constexpr engine::Color3B kWhite{255, 255, 255};

const ResourcesLoader& catalogue() {
    return *QNSingleton<ResourcesLoader>::instance();
}

engine::Size screenSize() {
    return engine::Director::instance().winSize();
}
}  // namespace

// The layer is autoreleased, so if the engine scene cannot be made nothing has to be freed here
// and the caller gets null.
engine::Scene* DrawScene::scene(DrawSceneDelegate* delegate) {
    DrawScene* layer = create(delegate);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

DrawScene* DrawScene::create(DrawSceneDelegate* delegate) {
    // init hides the indicator on success, and the failure branch below hides it otherwise, so
    // each path through here takes it down once.
    PNLoadingIndicator::showLoadingIndicator();
    auto* layer = new DrawScene();
    if (!layer->initWithDelegate(delegate)) {
        // Nothing is shown for a studio that failed: the indicator must not stay up.
        PNLoadingIndicator::hideLoadingIndicator();
        // The layer has not been autoreleased yet, so it is deleted directly. The destructor then
        // runs on a half-built studio, which is why it and unregisterWithTouchDispatcher test
        // canvas_ for null.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DrawScene::initWithDelegate(DrawSceneDelegate* delegate) {
    // Stored before init, which asks the delegate for the background and the earlier doodle.
    delegate_ = delegate;
    return init();
}

bool DrawScene::init() {
    if (!Layer::init()) return false;
    const float k = PNConstant::s_scale;
    engine::Size s = screenSize();
    // B is the bar's scaled height: 57 at a scale of 1, 114 at a scale of 2. The canvas gets the
    // remaining H - B.
    float W = s.width, H = s.height, B = kTopBarHeight * k;
    setContentSize(s);

    PNAD::logFlurryTimedEvent(kTimedEvent);
    setKeypadEnabled(true);
    tool_ = kPens;
    data_ = DrawPensMenu::DataControl();
    stampIndex_ = 0;
    eraserScale_ = kEraserScale;

    // The bar's buttons are made from sprite frames in these lists, so they must be in the cache
    // before DrawTopBar::create; without them the bar reports failure and so does init.
    for (const char* list : kFrameLists)
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(list);

    topBar_ = DrawTopBar::create(W, B);
    if (!topBar_) return false;
    topBar_->setAnchorPoint({0, 0});
    topBar_->setPosition(0, H - B);
    addChild(topBar_, kTopBarZ);
    // Creating the bar already made a pen and a stamp button, but without targets. These two calls
    // rebuild them from the state set above and attach the callbacks.
    loadTopbarPenButton();
    loadTopbarStampButton();
    topBar_->getBackButton()->addTargetWithActionForControlEvents(
        this, &DrawScene::backButtonPressedCallback, engine::kControlEventTouchUpInside);
    topBar_->getEraserButton()->addTargetWithActionForControlEvents(
        this, &DrawScene::eraserButtonPressedCallback, engine::kControlEventTouchUpInside);
    topBar_->getUndoButton()->addTargetWithActionForControlEvents(
        this, &DrawScene::undoButtonPressedCallback, engine::kControlEventTouchUpInside);

    // Made before anything is borrowed from the delegate, so a failure leaves its picture be.
    canvas_ = DrawPenCanvas::create(static_cast<int>(W), static_cast<int>(H - B));
    if (!canvas_) return false;
    canvas_->setUndoChangedListener(this, qnSelector(&DrawScene::canvasUndoChangedCallback));

    loadBackground();
    // Centre of the area under the bar, the same point loadBackground uses, so strokes line up
    // with the picture. With H = 480 and B = 57 the y is 211.5.
    canvas_->setPosition(W / 2, (H - B) / 2);
    if (delegate_) {
        if (engine::Node* cover = delegate_->coverDoodleNode(this)) {
            // The reference is taken before the node leaves its parent, since the parent may hold
            // the last one.
            doodleCover_ = cover;
            cover->removeFromParentAndCleanup(true);
        }
        canvas_->setStartNode(doodleCover_.get());
    }
    addChild(canvas_.get(), kCanvasZ);
    // Brings the undo button in line with the canvas before the first stroke, as the listener
    // reports later changes.
    canvasUndoChangedCallback(canvas_.get());
    loadBursh();
    PNLoadingIndicator::hideLoadingIndicator();
    // Comes last because registerWithTouchDispatcher does nothing while canvas_ is null.
    setTouchEnabled(true);
    return true;
}

DrawScene::~DrawScene() {
    // The canvas is reference counted and may outlive this scene; its listener is a plain pointer
    // to the scene and must be cleared.
    if (canvas_) canvas_->setUndoChangedListener(nullptr, nullptr);
    unregisterWithTouchDispatcher();
    for (const char* list : kFrameLists)
        engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(list);
    // Follows the removal of the frame lists, so that textures no longer used by those frames can
    // go as well.
    engine::TextureCache::instance().removeUnusedTextures();
}

void DrawScene::registerWithTouchDispatcher() {
    // canvasRegistered_ keeps a repeated call from adding the canvas twice, and lets the
    // destructor call unregister whether or not it was done before.
    if (!canvas_ || canvasRegistered_) return;
    engine::TouchDispatcher::instance().addStandardDelegate(canvas_.get(), 0);
    canvasRegistered_ = true;
}

void DrawScene::unregisterWithTouchDispatcher() {
    if (!canvas_ || !canvasRegistered_) return;
    engine::TouchDispatcher::instance().removeDelegate(canvas_.get());
    canvasRegistered_ = false;
}

void DrawScene::loadBackground() {
    if (!delegate_) return;
    engine::Node* node = delegate_->backgroundNode(this);
    if (!node) return;
    // Held before it is detached, for the same reason as the doodle in init. A delegate that lends
    // no background leaves background_ null, and the studio works without one.
    background_ = node;
    node->removeFromParentAndCleanup(true);
    engine::Size s = getContentSize();
    node->setPosition(s.width / 2, (s.height - kTopBarHeight * PNConstant::s_scale) / 2);
    addChild(node, kBackgroundZ);
}

// Makes a new brush from tool_ and the settings of that tool, and replaces the canvas's current
// one. Changes to data_, stampIndex_ or tool_ have no effect on drawing until this runs.
void DrawScene::loadBursh() {
    if (!canvas_) return;
    const ResourcesLoader& c = catalogue();
    auto used = [&c](int i) { return c.getUsedColors().at(static_cast<size_t>(i)); };
    Brush* brush = nullptr;
    if (tool_ == kPens) {
        switch (data_.penType) {
            case 1: {
                LightPen* pen = LightPen::create();
                pen->setMainColor(used(data_.lightColorIndex));
                pen->setShadowColor(used(data_.lightColorIndex));
                pen->setCenterColor(kWhite);
                pen->setScale(data_.lightScale);
                brush = pen;
                break;
            }
            case 2: {
                DoubleColorPen* pen = DoubleColorPen::create();
                // doubleColorIndex counts in the list of colour pairs, not in the used colours
                // that the other pens index, so the two kinds of index cannot be exchanged.
                const DoubleColor& d = c.getDoubleColors().at(data_.doubleColorIndex);
                pen->setOutsideColor(d.outsideColor);
                pen->setInsideColor(d.insideColor);
                pen->setScale(data_.doubleScale);
                brush = pen;
                break;
            }
            case 3: {
                ChalkPen* pen = ChalkPen::create();
                pen->setColor(used(data_.chalkColorIndex));
                pen->setScale(data_.chalkScale);
                brush = pen;
                break;
            }
            case 4: {
                RandomColorPen* pen = RandomColorPen::create();
                pen->setScale(data_.randomScale);
                brush = pen;
                break;
            }
            // Type 0 and any unknown type end up as the normal pen.
            default: {
                NormalPen* pen = NormalPen::create();
                pen->setColor(used(data_.normalColorIndex));
                pen->setScale(data_.normalScale);
                brush = pen;
                break;
            }
        }
    } else if (tool_ == kStamp) {
        Stamp* stamp = Stamp::create();
        stamp->setFileName(c.getStampFiles().at(static_cast<size_t>(stampIndex_)).fileName);
        stamp->setScale(1.0f);
        brush = stamp;
    } else {
        Eraser* eraser = Eraser::create();
        eraser->setScale(eraserScale_);
        brush = eraser;
    }
    canvas_->setBrush(brush);
}

// The type and colour must be set before reloadPenButton, which reads them to draw the icon. For
// example, type 1 with lightColorIndex 6 hands the bar colour 6.
void DrawScene::loadTopbarPenButton() {
    topBar_->setSelectedButtonType(tool_);
    topBar_->setPenTypeSelectedIndex(data_.penType);
    switch (data_.penType) {
        case 0:
            topBar_->setPenColorSelectedIndex(data_.normalColorIndex);
            break;
        case 1:
            topBar_->setPenColorSelectedIndex(data_.lightColorIndex);
            break;
        case 2:
            topBar_->setPenColorSelectedIndex(data_.doubleColorIndex);
            break;
        case 3:
            topBar_->setPenColorSelectedIndex(data_.chalkColorIndex);
            break;
        default:
            break;  // the random-colour pen keeps the previous value
    }
    topBar_->reloadPenButton();
    // reloadPenButton replaces the button object, so the target has to be attached again after
    // each reload or presses would go nowhere.
    if (DrawTopBarButton* pen = topBar_->getPenButton())
        pen->addTargetWithActionForControlEvents(this, &DrawScene::penButtonPressedCallback,
                                                 engine::kControlEventTouchUpInside);
}

void DrawScene::loadTopbarStampButton() {
    topBar_->setStampSelectedIndex(stampIndex_);
    topBar_->reloadStampButton();
    if (DrawTopBarButton* stamp = topBar_->getStampButton())
        stamp->addTargetWithActionForControlEvents(this, &DrawScene::stampButtonPressedCallback,
                                                   engine::kControlEventTouchUpInside);
}

// Puts the menu into a full-size pop layer above everything else and remembers it in popLayer_. If
// the layer cannot be made, popLayer_ stays null and the buttons keep working.
void DrawScene::showPopLayer(engine::Node* menu) {
    engine::Size s = getContentSize();
    QNDropDownPopLayer* pop = QNDropDownPopLayer::create(s.width, s.height);
    if (!pop) return;
    pop->setSubNode(menu);
    pop->setAnchorPoint({0, 0});
    pop->setPosition(0, 0);
    addChild(pop, kPopLayerZ);
    pop->show(true);
    popLayer_ = pop;
    pop->setWillHideTarget(this, qnSelector(&DrawScene::hidePopLayerCallback));
}

void DrawScene::hideMenu(engine::Ref* menu) {
    auto* node = static_cast<engine::Node*>(menu);
    // The menu's parent is the pop layer it was given to as sub node. A menu without a parent, or
    // with another kind of parent, is left alone.
    if (auto* pop = dynamic_cast<QNPopLayer*>(node->getParent())) pop->hide(true, true);
}

void DrawScene::penButtonPressedCallback(engine::Ref*) {
    if (popLayer_ || leaving_) return;
    topBar_->setSelectedButtonType(kPens);
    // The tool changes at once, but the brush stays the old one until the menu's close callback
    // calls loadBursh.
    tool_ = kPens;
    DrawPensMenu* menu = DrawPensMenu::create();
    if (!menu) return;
    menu->setListener(this);
    menu->setCloseSelector(qnSelector(&DrawScene::pensMenuClosedCallback));
    menu->setPenStyleChangedSelector(qnSelector(&DrawScene::pensMenuPenStypeChangedCallback));
    // The menu edits a copy; choices reach data_ through the two callbacks below.
    menu->setDataControl(data_);
    showPopLayer(menu);
}

void DrawScene::stampButtonPressedCallback(engine::Ref*) {
    if (popLayer_ || leaving_) return;
    topBar_->setSelectedButtonType(kStamp);
    tool_ = kStamp;
    DrawStampsMenu* menu = DrawStampsMenu::create();
    if (!menu) return;
    menu->setListener(this);
    menu->setCloseSelector(qnSelector(&DrawScene::stampsMenuClosedCallback));
    menu->setStampChangedSelector(qnSelector(&DrawScene::stampsMenuPenStypeChangedCallback));
    menu->setSelectedIndex(stampIndex_);
    showPopLayer(menu);
}

void DrawScene::eraserButtonPressedCallback(engine::Ref*) {
    topBar_->setSelectedButtonType(kEraser);
    tool_ = kEraser;
    // The eraser has no menu, so its width goes back to the constant and the brush is made right
    // away.
    eraserScale_ = kEraserScale;
    loadBursh();
}

void DrawScene::undoButtonPressedCallback(engine::Ref*) {
    if (popLayer_ || leaving_ || !canvas_) return;
    canvas_->undo();
}

void DrawScene::canvasUndoChangedCallback(engine::Ref*) {
    if (engine::ControlButton* undo = topBar_ ? topBar_->getUndoButton() : nullptr)
        undo->setEnabled(canvas_ && canvas_->canUndo());
}

// Runs while the menu is still open, so the bar button shows the new pen at once. The brush waits
// for the close.
void DrawScene::pensMenuPenStypeChangedCallback(engine::Ref* menu) {
    if (!menu) return;
    data_ = static_cast<DrawPensMenu*>(menu)->getDataControl();
    loadTopbarPenButton();
}

void DrawScene::pensMenuClosedCallback(engine::Ref* menu) {
    if (!menu) return;
    // Copied again because a change of width alone is not reported as a style change; without this
    // line it would be lost.
    data_ = static_cast<DrawPensMenu*>(menu)->getDataControl();
    hideMenu(menu);
    loadBursh();
}

void DrawScene::stampsMenuPenStypeChangedCallback(engine::Ref* menu) {
    if (!menu) return;
    stampIndex_ = static_cast<DrawStampsMenu*>(menu)->getSelectedIndex();
    loadTopbarStampButton();
}

// The index needs no reading here: DrawStampsMenu reports the change before it asks to close, so
// stampIndex_ is already current.
void DrawScene::stampsMenuClosedCallback(engine::Ref* menu) {
    if (!menu) return;
    hideMenu(menu);
    loadBursh();
}

void DrawScene::hidePopLayerCallback(engine::Ref*) {
    // Lets the pen, stamp, undo and back key handlers respond again. The pointer is not owned and
    // must not outlast the layer.
    popLayer_ = nullptr;
}

void DrawScene::saveCanvas() {
    if (!canvas_) return;
    engine::Size s = getContentSize();
    // The casts drop fractions, so a screen 320.5 wide gives a picture 320 wide.
    engine::RenderTexture* doodle =
        engine::RenderTexture::create(static_cast<float>(static_cast<int>(s.width)),
                                      static_cast<float>(static_cast<int>(s.height)));
    if (!doodle) return;  // the engine logged why; the earlier doodle stays
    engine::Vec2 at = canvas_->getPosition();
    doodle->beginWithClear(0, 0, 0, 0);
    // A full-screen picture: the strokes move up by half the bar, onto the place where the
    // lending screen shows the picture they were drawn over.
    canvas_->setPosition(s.width / 2, s.height / 2);
    canvas_->visit(engine::Renderer::instance());
    doodle->end();
    // The move was for the render alone. With H = 480 and B = 57, y goes from 211.5 to 240 and
    // back.
    canvas_->setPosition(at);
    doodleCover_ = doodle;
}

void DrawScene::backButtonPressedCallback(engine::Ref*) {
    if (leaving_) return;
    leaving_ = true;
    // Keeps the studio alive until this function returns, as the delegate or popScene may release
    // the last other reference to it.
    engine::RefPtr<DrawScene> hold(this);
    // Must come before didDoodleFinish, because it puts the new picture into doodleCover_. If the
    // render target cannot be made, the earlier doodle is handed back.
    saveCanvas();
    PNAD::endFlurryTimedEvent(kTimedEvent);
    if (delegate_) delegate_->didDoodleFinish(background_.get(), doodleCover_.get());
    engine::Director::instance().popScene();
}

void DrawScene::keyBackClicked() {
    if (popLayer_) return;
    backButtonPressedCallback(nullptr);
}

}  // namespace QuilloDraw
