// Counts every heap allocation of this program, to show that a touch travels from the host's
// queue to a dragged tool without one.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/TouchDispatcher.h"
#include "engine/stage/Director.h"
#include "game/kit/KVTouchableSprite.h"
#include "tests/game/kit/KitFixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size, std::size_t align = 0) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (size == 0) size = 1;
    void* p =
        align ? std::aligned_alloc(align, (size + align - 1) / align * align) : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Counts the drag without allocating, so only the dispatch path is measured.
struct CountingDelegate : KVTouchableSpriteDelegate {
    int started = 0, moved = 0, ended = 0;
    void didStartMovingSprite(KVTouchableSprite*) override { ++started; }
    void didMoveSprite(KVTouchableSprite*) override { ++moved; }
    void didEndMovingSprite(KVTouchableSprite*) override { ++ended; }
};

class TouchPathTest : public KitTest {
protected:
    // One raw event through the director's queue to the handlers; the allocations it made.
    long send(TouchPhase phase, Vec2 world) {
        engine::Director& director = engine::Director::instance();
        Vec2 view = director.convertToUI(world);
        allocations = 0;
        counting = true;
        director.queueTouch(phase, 0, view);
        director.dispatchQueuedInput();
        counting = false;
        return allocations.load();
    }
};

TEST_F(TouchPathTest, ATouchReachesADraggedToolWithoutAHeapAllocation) {
    CountingDelegate delegate;
    KVTouchableSprite* tool = addTool(gameLayer, "tool_big.png", {100, 150}, &delegate);
    ASSERT_NE(tool, nullptr);
    Vec2 grab = onScreen(tool, {60, 40});

    // The first drag lets the queues and the dispatcher's buffers grow to their size.
    down(grab);
    move(grab + Vec2(10, 0));
    up(grab + Vec2(10, 0));
    ASSERT_EQ(delegate.ended, 1);

    grab = onScreen(tool, {60, 40});
    Vec2 before = tool->getPosition();
    EXPECT_EQ(send(TouchPhase::Began, grab), 0) << "began";
    EXPECT_EQ(send(TouchPhase::Moved, grab + Vec2(8, 4)), 0) << "moved";
    EXPECT_EQ(send(TouchPhase::Moved, grab + Vec2(16, 8)), 0) << "moved again";
    EXPECT_EQ(send(TouchPhase::Ended, grab + Vec2(16, 8)), 0) << "ended";
    EXPECT_EQ(delegate.started, 2);
    EXPECT_EQ(delegate.moved, 3);
    EXPECT_EQ(delegate.ended, 2);
    expectNear(tool->getPosition(), before + Vec2(16, 8) / gameLayer->getScale(), "dragged");
    EXPECT_EQ(background->began, 0u) << "the tool swallows its touch";
}

// The view point is converted once, by the dispatcher, when the touch moves; the tool follows
// that location rather than converting the view point a second time.
TEST_F(TouchPathTest, TheToolFollowsTheLocationTheDispatcherConverted) {
    CountingDelegate delegate;
    KVTouchableSprite* tool = addTool(gameLayer, "tool_big.png", {100, 150}, &delegate);
    ASSERT_NE(tool, nullptr);
    int conversions = 0;
    Vec2 shift;
    engine::TouchDispatcher::instance().setViewToDesign([&conversions, &shift](Vec2 v) {
        ++conversions;
        return engine::Director::instance().convertToGL(v) + shift;
    });

    Vec2 grab = onScreen(tool, {60, 40});
    Vec2 before = tool->getPosition();
    send(TouchPhase::Began, grab);
    shift = Vec2(6, -3);  // the same finger, a different converted place
    send(TouchPhase::Moved, grab + Vec2(10, 0));
    send(TouchPhase::Ended, grab + Vec2(10, 0));
    EXPECT_EQ(conversions, 3) << "one conversion per raw event";
    EXPECT_EQ(delegate.started, 1);
    expectNear(tool->getPosition(), before + (Vec2(10, 0) + shift) / gameLayer->getScale(),
               "moved by the converted location");
}

}  // namespace
