#include <functional>

#include "engine/scene/Sprite.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {

// The manager steps the plain intervals (alone, in a two-member sequence, repeated forever) as
// flat records once nothing but it holds them. Every case runs twice: on one node as a record,
// on its twin through the objects (a reference held elsewhere keeps an action on that path),
// and the two nodes must agree to the bit on every frame.
class ActionRecordTest : public ActionTest {
protected:
    // Calls `onMove` after each position change: a call-back reaching back into the manager
    // from the middle of a step.
    class Hooked : public Node {
    public:
        static Hooked* create() { return createAutoreleased<Hooked>(); }
        void setPosition(const Vec2& p) override {
            Node::setPosition(p);
            if (onMove) onMove(this);
        }
        std::function<void(Hooked*)> onMove;
    };

    template <class N>
    struct TwinsOf {
        N* recorded;
        N* objects;
    };
    using Twins = TwinsOf<Hooked>;

    // Hooked twins take the record path for nodes whose setters may call back; sprites, whose
    // setters are the node's own, the shorter path with no call-back to guard against.
    template <class N = Hooked>
    TwinsOf<N> addTwins() {
        TwinsOf<N> t{N::create(), N::create()};
        for (N* n : {t.recorded, t.objects}) {
            n->setPosition({5, 6});
            n->setRotation(30);
            n->setColor({200, 100, 50});
            n->setOpacity(180);
            root_->addChild(n);
        }
        return t;
    }

    // Runs a fresh copy of the action on each twin; the objects' twin keeps a reference.
    template <class N>
    void run(const TwinsOf<N>& t, const std::function<Action*()>& make,
             int tag = Action::kInvalidTag) {
        Action* a = make();
        a->setTag(tag);
        t.recorded->runAction(a);
        Action* b = make();
        b->setTag(tag);
        held_.emplace_back(b);
        t.objects->runAction(b);
    }

    static void expectSame(const Node* a, const Node* b, int frame) {
        // Exact: the record computes every value as the objects do.
        EXPECT_EQ(a->getPosition().x, b->getPosition().x) << "frame " << frame;
        EXPECT_EQ(a->getPosition().y, b->getPosition().y) << "frame " << frame;
        EXPECT_EQ(a->getRotation(), b->getRotation()) << "frame " << frame;
        EXPECT_EQ(a->getScaleX(), b->getScaleX()) << "frame " << frame;
        EXPECT_EQ(a->getScaleY(), b->getScaleY()) << "frame " << frame;
        EXPECT_EQ(a->getColor(), b->getColor()) << "frame " << frame;
        EXPECT_EQ(a->getOpacity(), b->getOpacity()) << "frame " << frame;
        EXPECT_EQ(a->numberOfRunningActions(), b->numberOfRunningActions()) << "frame " << frame;
    }

    template <class N>
    void tickAndCompare(const TwinsOf<N>& t, int frames) {
        for (int i = 0; i < frames; ++i) {
            tick();
            expectSame(t.recorded, t.objects, frame_);
        }
    }

    std::vector<RefPtr<Action>> held_;
};

TEST_F(ActionRecordTest, EveryPlainIntervalAndShapeMatchesItsObjectsFrameByFrame) {
    const std::vector<std::pair<const char*, std::function<Action*()>>> cases = {
        {"move by",
         [] {
             return MoveBy::create(0.3f, {10, -4});
         }},
        {"move to",
         [] {
             return MoveTo::create(0.25f, {7.3f, 3});
         }},
        {"rotate by", [] { return RotateBy::create(0.7f, 90); }},
        {"rotate to", [] { return RotateTo::create(0.4f, -170); }},
        {"tint",
         [] {
             return TintTo::create(0.35f, {10, 200, 30});
         }},
        {"fade", [] { return FadeTo::create(0.2f, 40); }},
        {"fade out", [] { return FadeOut::create(0.3f); }},
        {"scale to", [] { return ScaleTo::create(0.3f, 2, 0.5f); }},
        {"scale by", [] { return ScaleBy::create(0.3f, 1.5f); }},
        {"instant move",
         [] {
             return MoveBy::create(0, {1, 1});
         }},
        {"sequence",
         [] {
             return Sequence::create({MoveBy::create(0.1f, {3, 0}), RotateBy::create(0.05f, 9)});
         }},
        {"sequence of instants",
         [] {
             return Sequence::create({DelayTime::create(0), MoveBy::create(0, {2, 2})});
         }},
        {"repeated move back and forth",
         [] {
             return RepeatForever::create(Sequence::create(
                 {MoveBy::create(0.13f, {10, 0}), MoveBy::create(0.13f, {-10, 0})}));
         }},
        {"repeated turn", [] { return RepeatForever::create(RotateBy::create(0.5f, 360)); }},
        {"repeated tint",
         [] {
             return RepeatForever::create(Sequence::create(
                 {TintTo::create(0.21f, {0, 0, 255}), TintTo::create(0.21f, {255, 255, 255})}));
         }},
        {"repeated fade in and out",
         [] {
             return RepeatForever::create(
                 Sequence::create({FadeTo::create(0.17f, 60), FadeIn::create(0.17f)}));
         }},
        {"repeated pulse and pause",
         [] {
             return RepeatForever::create(
                 Sequence::create({ScaleBy::create(0.2f, 1.1f, 0.9f), DelayTime::create(0.05f)}));
         }},
        {"repeated rotate to", [] { return RepeatForever::create(RotateTo::create(0.1f, 200)); }},
        {"repeat taking no time",
         [] {
             return RepeatForever::create(
                 Sequence::create({DelayTime::create(0), ScaleBy::create(0, 1.01f)}));
         }},
    };
    auto everyCase = [&](auto t0) {
        using N = std::remove_pointer_t<decltype(t0.recorded)>;
        for (const auto& [name, make] : cases) {
            SCOPED_TRACE(name);
            TwinsOf<N> t = addTwins<N>();
            run(t, make);
            // Several actions on one target step in the order they started.
            run(t, [] { return RepeatForever::create(MoveBy::create(0.11f, {0.5f, 0.25f})); });
            const size_t recordedBefore = ActionManager::instance().numberOfRecordedActions();
            tickAndCompare(t, 2);
            // From the second tick on (the pool let go of them) the first twin's actions run as
            // records, but for one that ended on the first tick.
            EXPECT_EQ(ActionManager::instance().numberOfRecordedActions(),
                      recordedBefore + t.recorded->numberOfRunningActions());
            tickAndCompare(t, 90);
            t.recorded->stopAllActions();
            t.objects->stopAllActions();
            held_.clear();
        }
    };
    {
        SCOPED_TRACE("nodes that may call back");
        everyCase(Twins{});
    }
    {
        SCOPED_TRACE("plain sprites");
        everyCase(TwinsOf<Sprite>{});
    }
}

TEST_F(ActionRecordTest, UnevenTicksMatchTheObjectsAcrossEveryEnd) {
    // Mid-way ticks take a shorter path than those that end an interval: ticks of no time, of
    // less than the time left, of a whole member at once, negative ones (which count as no
    // time), and ticks that land on a member's end (0.1 s members, steps of 0.05 s).
    const double dts[] = {1.0 / 60, 0, 0.004, 0.25, 1e-9, -0.01, 1.0 / 30, 0.05, 0.05, 0.1};
    const std::vector<std::function<Action*()>> makes = {
        [] {
            return RepeatForever::create(
                Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {-10, 0})}));
        },
        [] {
            return RepeatForever::create(
                Sequence::create({TintTo::create(0.1f, {0, 0, 255}), FadeTo::create(0.1f, 30)}));
        },
        [] { return RepeatForever::create(RotateBy::create(0.1f, 45)); },
        [] { return ScaleTo::create(0.7f, 3, 0.25f); },
    };
    Twins t = addTwins();
    for (const auto& make : makes) run(t, make);
    for (int frame = 0; frame < 200; ++frame) {
        ActionManager::instance().update(dts[frame % std::size(dts)]);
        AutoreleasePool::instance().drain();
        expectSame(t.recorded, t.objects, frame);
    }
    EXPECT_EQ(ActionManager::instance().numberOfRecordedActions(), 3u);
}

TEST_F(ActionRecordTest, ActionsHandedOutOrStoppedCarryOnFromTheStateTheRecordReached) {
    Twins t = addTwins();
    auto make = [] {
        return RepeatForever::create(
            Sequence::create({MoveBy::create(0.13f, {10, 0}), MoveBy::create(0.13f, {-10, 0})}));
    };
    run(t, make, 7);
    tickAndCompare(t, 20);
    ASSERT_EQ(ActionManager::instance().numberOfRecordedActions(), 1u);

    // Handed out, the objects read as the twin's do, and run on from there.
    auto* a = static_cast<RepeatForever*>(t.recorded->getActionByTag(7));
    auto* b = static_cast<RepeatForever*>(t.objects->getActionByTag(7));
    EXPECT_EQ(ActionManager::instance().numberOfRecordedActions(), 0u);
    auto* seqA = static_cast<Sequence*>(a->getInnerAction());
    auto* seqB = static_cast<Sequence*>(b->getInnerAction());
    EXPECT_EQ(a->getElapsed(), b->getElapsed());
    EXPECT_EQ(seqA->getElapsed(), seqB->getElapsed());
    EXPECT_EQ(seqA->currentMember() == seqA->actionAt(1),
              seqB->currentMember() == seqB->actionAt(1));
    for (size_t i = 0; i < 2; ++i) {
        auto* ma = static_cast<ActionInterval*>(seqA->actionAt(i));
        auto* mb = static_cast<ActionInterval*>(seqB->actionAt(i));
        EXPECT_EQ(ma->getElapsed(), mb->getElapsed()) << i;
        EXPECT_EQ(ma->isDone(), mb->isDone()) << i;
        EXPECT_EQ(ma->getTarget() != nullptr, mb->getTarget() != nullptr) << i;
    }
    tickAndCompare(t, 30);

    // A plain move stopped half way keeps its state and, run again, starts over from where
    // the node stands.
    Action* moving = MoveBy::create(0.5f, {0, 20});
    t.recorded->runAction(moving);
    RefPtr<Action> twin = MoveBy::create(0.5f, {0, 20});
    t.objects->runAction(twin.get());
    tickAndCompare(t, 12);
    ASSERT_EQ(ActionManager::instance().numberOfRecordedActions(), 1u);
    RefPtr<Action> keep = moving;  // taken while it runs as a record
    t.recorded->stopAction(moving);
    t.objects->stopAction(twin.get());
    auto* movingInterval = static_cast<ActionInterval*>(moving);
    EXPECT_EQ(movingInterval->getElapsed(), static_cast<ActionInterval*>(twin.get())->getElapsed());
    EXPECT_FALSE(movingInterval->isDone());
    EXPECT_EQ(moving->getTarget(), nullptr);
    tickAndCompare(t, 3);
    t.recorded->runAction(moving);
    t.objects->runAction(twin.get());
    tickAndCompare(t, 40);
    EXPECT_TRUE(movingInterval->isDone());
}

TEST_F(ActionRecordTest, SetterCallBacksMidStepSeeTheSameAsWithObjects) {
    // Each hook runs from inside a step of the node's own running actions.
    const std::vector<std::pair<const char*, std::function<void(Hooked*)>>> hooks = {
        {"stops every action past x = 12",
         [](Hooked* n) {
             if (n->getPosition().x > 12) n->stopAllActions();
         }},
        {"looks its action up on every move",
         [](Hooked* n) {
             if (n->getPosition().x > 8) {
                 EXPECT_NE(n->getActionByTag(3), nullptr);
             }
         }},
        {"starts another action once",
         [](Hooked* n) {
             if (n->getPosition().x > 9 && n->numberOfRunningActions() == 2)
                 n->runAction(FadeTo::create(0.1f, 0));
         }},
        {"pauses itself past x = 14",
         [](Hooked* n) {
             if (n->getPosition().x > 14) ActionManager::instance().pauseTarget(n);
         }},
        {"removes itself past x = 13",
         [](Hooked* n) {
             if (n->getPosition().x > 13 && n->getParent()) n->removeFromParentAndCleanup(true);
         }},
    };
    for (const auto& [name, hook] : hooks) {
        SCOPED_TRACE(name);
        Twins t = addTwins();
        // The nodes may leave the tree: keep them to compare.
        RefPtr<Node> keepA(t.recorded), keepB(t.objects);
        run(
            t,
            [] {
                return RepeatForever::create(Sequence::create(
                    {MoveBy::create(0.2f, {12, 0}), MoveBy::create(0.2f, {-12, 0})}));
            },
            3);
        run(t, [] { return RepeatForever::create(RotateBy::create(0.3f, 90)); });
        tickAndCompare(t, 2);
        t.recorded->onMove = hook;
        t.objects->onMove = hook;
        tickAndCompare(t, 60);
        t.recorded->onMove = nullptr;
        t.objects->onMove = nullptr;
        ActionManager::instance().resumeTarget(t.recorded);
        ActionManager::instance().resumeTarget(t.objects);
        tickAndCompare(t, 30);
        t.recorded->stopAllActions();
        t.objects->stopAllActions();
        held_.clear();
    }
}

}  // namespace engine
