// The three bugs of the sink: where they are dropped, the laps they run, the insect spray
// that hits them, and their death.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"

using namespace engine;

namespace {
using levelframe::H;
using levelframe::W;

// Drops up to three bugs near fixed centres on the sink and keeps them circling until the insect
// spray hits them. Placement starts a first lap at the radius drawn; when a lap ends, its end call
// starts another at a fresh radius. A hit clears the bug's show flag, and after a short delay the
// bug joins the killed list, loses its running actions, changes picture and fades. The end of the
// fade reports the insect spray's step. The tag set at placement must stay kBugTag plus the patch
// index, because later laps find their centre and radius from it.
struct PatchSpec {
    Vec2 centre;  // sink coordinates
    int largest;  // radius, from the 640 x 960 art grid
};
constexpr PatchSpec kPatches[MLV_HandWashPoolScene::kBugCount] = {
    {{0.434375f * W, 0.5333f * H}, 41},
    {{0.791f * W, 0.5271f * H}, 34},
    {{0.76875f * W, 0.2792f * H}, 41},
};
constexpr int kSmallest = 20;
constexpr int kBugTag = 3020;  // + patch
constexpr int kBugZ = 3;

constexpr const char* kBugPicture = "xsc_wt_cz_1.png";
constexpr const char* kDeadBugPicture = "xsc_wt_cz_3.png";

// The game's own conversion, with 3.14 for pi.
float radians(float degrees) {
    // 180 degrees gives 3.14 and a full turn 6.28, a little short of a true circle. At radius 40 a
    // lap therefore ends about 0.13 units from where exact pi would put it.
    return 2 * degrees * 3.14f / 360;
}

Vec2 onCircle(Vec2 centre, float radius, float degrees) {
    return Vec2(centre.x + radius * std::cos(radians(degrees)),
                centre.y + radius * std::sin(radians(degrees)));
}
}  // namespace

void MLV_HandWashPoolScene::initWogs() {
    for (int i = 0; i < kBugCount; ++i) {
        bugCentres_[i] = kPatches[i].centre;
        bugRadii_[i] = static_cast<float>(kPatches[i].largest);
    }
    // The list holds just the bugs placed before this one, so the first candidate for the first
    // patch is accepted without a redraw.
    for (int i = 0; i < kBugCount; ++i) {
        const PatchSpec& patch = kPatches[i];
        long flip = lrand48();
        MLV_SpriteBugs* bug = nullptr;
        long heading = 0, distance = 0;
        Vec2 at;
        // Drawn again while the candidate's square meets an earlier bug; bounded, so art too
        // large for the sink cannot hang the start, and the last candidate is kept.
        for (int attempt = 0; attempt < kBugPlacementTries; ++attempt) {
            heading = lrand48() % 360;
            // The radius runs from 20 up to but not including the patch's largest: 41 gives 20 to
            // 40, 34 gives 20 to 33. A patch's largest must stay above kSmallest, or the modulo
            // has a zero or negative divisor.
            distance = lrand48() % (patch.largest - kSmallest) + kSmallest;
            at = onCircle(patch.centre, static_cast<float>(distance), static_cast<float>(heading));
            bug = MLV_SpriteBugs::create(kBugPicture);
            if (!bug) break;
            Size s = bug->getContentSize();
            float l = std::max(s.width, s.height);
            // The candidate is tested with a square of side 2l, while a placed bug counts with
            // side l. For a picture 30 by 20, l is 30, so the centres must be 30 + 15 = 45 apart
            // in x or in y.
            if (!bInserRect(bugs_, Rect(at.x - l, at.y - l, 2 * l, 2 * l))) break;
        }
        if (!bug) continue;  // the picture logged already
        bug->setPosition(at);
        sink_->addChild(bug, kBugZ, kBugTag + i);
        // 0 to 50 is 51 values of 100, so slightly more than half the bugs are mirrored. The
        // mirroring and the run direction must change together: direction 0 goes round by falling
        // angles, 1 by rising ones.
        if (flip % 100 <= 50) {
            bug->setScaleY(-1);
            bug->runDirection = 0;
        } else {
            bug->runDirection = 1;
        }
        bug->setRotation(static_cast<float>(-heading));
        // The angle is kept unnegated, since createBusRunningTrack() measures the corners of later
        // laps from it as well.
        bug->headingAngle = static_cast<float>(heading);

        Animation* legs = Animation::create();
        legs->addSpriteFrameWithFileName("xsc_wt_cz_1.png");
        legs->addSpriteFrameWithFileName("xsc_wt_cz_2.png");
        legs->setDelayPerUnit(0.05f);
        bug->runAction(RepeatForever::create(Animate::create(legs)));
        bugs_.emplace_back(bug);
        // Passing the drawn distance keeps the first lap on the circle the bug already stands on.
        // Later laps pass -1 and draw a new radius.
        runLap(bug, createBusRunningTrack(bug, patch.centre, static_cast<float>(distance),
                                          static_cast<float>(patch.largest), kSmallest));
    }
}

bool MLV_HandWashPoolScene::bInserRect(const std::vector<RefPtr<MLV_SpriteBugs>>& list,
                                       const Rect& rect) const {
    for (const RefPtr<MLV_SpriteBugs>& bug : list) {
        Size s = bug->getContentSize();
        float b = std::max(s.width, s.height);
        Vec2 at = bug->getPosition();
        if (Rect(at.x - b / 2, at.y - b / 2, b, b).intersectsRect(rect)) return true;
    }
    return false;
}

FiniteTimeAction* MLV_HandWashPoolScene::createBusRunningTrack(MLV_SpriteBugs* bug, Vec2 centre,
                                                               float radius, float largest,
                                                               float smallest) {
    if (!bug) return nullptr;
    // A side takes 4, 5 or 6 seconds, one draw for the whole lap, so eight sides last 32, 40 or 48
    // seconds.
    float segment = static_cast<float>(lrand48() % 3 + 4);
    if (radius < 0) {
        // The floor of 1 keeps the modulo valid when the two radii are equal; the result is then
        // the smallest radius.
        long span = std::max(1L, static_cast<long>(largest - smallest));
        radius = smallest + static_cast<float>(lrand48() % span);
    }
    // The lap before ended a full turn away from the heading, for instance at -450 for a heading
    // of 90 and direction 1. Setting -90 again shows the same pose and keeps the count from the
    // heading.
    bug->setRotation(-bug->headingAngle);
    float turn;
    if (bug->runDirection == 0) {
        turn = -45;
    } else if (bug->runDirection == 1) {
        turn = 45;
    } else {
        return nullptr;
    }
    std::vector<FiniteTimeAction*> steps;
    for (int k = 1; k <= 8; ++k) {
        // With heading 90 and direction 1 the corners are 135, 180 and so on to 450, which is the
        // starting angle again. Moving and turning share one duration, so the bug reaches a corner
        // already turned for it.
        float a = bug->headingAngle + turn * static_cast<float>(k);
        steps.push_back(Spawn::create(
            {MoveTo::create(segment, onCircle(centre, radius, a)), RotateTo::create(segment, -a)}));
    }
    return Sequence::create(steps);
}

// Runs one lap, and the next when it ends.
void MLV_HandWashPoolScene::runLap(MLV_SpriteBugs* bug, FiniteTimeAction* track) {
    if (!bug || !track) return;
    // The lap hands itself to its own end call, which stops it.
    auto lap = std::make_shared<Action*>(nullptr);
    // The sequence does not exist yet when its end call is built, so the call holds a shared cell
    // that is filled in before the action runs.
    Sequence* run = Sequence::create({track, CallFuncN::create([this, lap](Node* n) {
                                          bugAction(static_cast<MLV_SpriteBugs*>(n), *lap);
                                      })});
    *lap = run;
    bug->runAction(run);
}

void MLV_HandWashPoolScene::bugAction(MLV_SpriteBugs* bug, Action* lap) {
    if (!bug) return;
    bug->stopAction(lap);
    // A bug in the killed list gets no further lap; otherwise it would run on while fading.
    if (isKilled(bug)) return;
    // Tag 3022 gives patch 2. The range check guards the two arrays indexed below.
    int patch = bug->getTag() - kBugTag;
    if (patch < 0 || patch >= kBugCount) return;
    runLap(bug, createBusRunningTrack(bug, bugCentres_[patch], -1, bugRadii_[patch],
                                      static_cast<float>(kSmallest)));
}

bool MLV_HandWashPoolScene::isKilled(const MLV_SpriteBugs* bug) const {
    // Compared by address. The list holds references, so a killed bug's address cannot be reused
    // by another bug.
    for (const RefPtr<MLV_SpriteBugs>& k : killed_)
        if (k.get() == bug) return true;
    return false;
}

void MLV_HandWashPoolScene::displayXiJunYe(MLV_SpriteBugs* bug) {
    if (!bug || isKilled(bug)) return;
    killed_.emplace_back(bug);
    // Must come before the dead picture and the fade: a leg animation still running would put a
    // living frame back, and a fade started earlier would be stopped here too.
    bug->stopAllActions();  // its lap and its legs
    // If the picture cannot be loaded the bug keeps its last frame and still fades, so the step
    // can still finish.
    if (Texture* dead = TextureCache::instance().addImage(kDeadBugPicture)) {
        bug->setTexture(dead);
        bug->setTextureRect(Rect(Vec2(0, 0), dead->contentSize()));
    }
    bug->runAction(
        Sequence::create({DelayTime::create(0.2f), FadeOut::create(0.5f),
                          CallFuncN::create([this](Node* n) { XiJunYeFadeOutFinish(n); })}));
}

void MLV_HandWashPoolScene::XiJunYeFadeOutFinish(Node* bug) {
    // allBugsKilled() wants opacity 0, so it is set before the step is reported. The bug is not
    // removed here; it stays on the sink, invisible.
    bug->setOpacity(0);
    steps_.afterMovetooTarget(nullptr, kInsectSpray);
}

// Every bug killed and faded out: a bug still fading keeps the step open, even when every
// bug is already in the killed-bug list.
bool MLV_HandWashPoolScene::allBugsKilled() const {
    // With no bugs placed the loop has nothing to refuse and the answer is true, so missing bug
    // pictures do not hold the step open.
    for (const RefPtr<MLV_SpriteBugs>& bug : bugs_)
        if (!isKilled(bug.get()) || bug->getOpacity() > 0) return false;
    return true;
}

void MLV_HandWashPoolScene::moveInsecticide(KVTouchableSprite* can) {
    Sprite* cloud = getCloud();
    if (!cloud) return;  // its picture is missing: nothing sprays
    Vec2 at = can->getPosition();
    Size c = cloud->getContentSize();
    Vec2 q = toolLayerToSink(Vec2(at.x - 0.631f * c.width, at.y));
    // For a cloud 100 by 100 the box is 53.1 wide and starts 63.1 left of the can's position,
    // measured in the tool layer. It reaches from 28.26 below that point to about 16.96 above it.
    Rect spray(q.x, q.y - 0.2826f * c.height, 0.531f * c.width, 0.2826f * 1.6f * c.height);
    for (const RefPtr<MLV_SpriteBugs>& held : bugs_) {
        MLV_SpriteBugs* bug = held.get();
        if (isKilled(bug) || !bug->getShow() || !bug->boundingBox().intersectsRect(spray)) continue;
        // The bug joins the killed list 0.3 seconds later, so this flag is what stops further drag
        // moves from queuing a second death. Until then it runs on.
        bug->setShow(false);
        bug->runAction(
            Sequence::create({DelayTime::create(0.3f), CallFuncN::create([this](Node* n) {
                                  displayXiJunYe(static_cast<MLV_SpriteBugs*>(n));
                              })}));
    }
}
