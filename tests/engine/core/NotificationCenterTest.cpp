#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/NotificationCenter.h"

namespace engine {
namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter& center = NotificationCenter::instance();
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;  // their addresses are the owners
    void TearDown() override {
        for (const void* owner : {static_cast<const void*>(&a), static_cast<const void*>(&b),
                                  static_cast<const void*>(&c)})
            center.removeAllObservers(owner);
    }
    NotificationCenter::Handler note(const std::string& who) {
        return [this, who](const std::string& name) { calls.push_back(who + " " + name); };
    }
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInTheOrderTheyWereAdded) {
    center.addObserver(&b, "event_come_to_foreground", note("b"));
    center.addObserver(&a, "event_come_to_foreground", note("a"));
    center.addObserver(&c, "other", note("c"));
    center.post("event_come_to_foreground");
    center.post("nobody_listens");
    EXPECT_EQ(calls, (std::vector<std::string>{"b event_come_to_foreground",
                                               "a event_come_to_foreground"}));
    EXPECT_EQ(center.observerCount("event_come_to_foreground"), 2u);

    calls.clear();
    center.addObserver(&a, "other", note("a"));
    center.removeAllObservers(&a);                          // every name of that owner
    center.removeObserver(&c, "event_come_to_foreground");  // not observed by c: no change
    center.post("event_come_to_foreground");
    center.post("other");
    EXPECT_EQ(calls, (std::vector<std::string>{"b event_come_to_foreground", "c other"}));
}

// A handler may add and remove observers (itself too) and post again: an observer added during
// a post hears the next one; one removed during a post is not called again, even in that post.
TEST_F(NotificationCenterTest, HandlersMayChangeObserversAndPostAgain) {
    center.addObserver(&a, "go", [&](const std::string&) {
        calls.push_back("a");
        center.removeObserver(&a, "go");
        center.removeObserver(&b, "go");
        center.addObserver(&c, "go", note("c"));
        center.post("inner");
    });
    center.addObserver(&b, "go", note("b"));
    center.addObserver(&b, "inner", note("b"));
    center.post("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b inner"}));
    calls.clear();
    center.post("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"c go"}));
    EXPECT_EQ(center.observerCount("go"), 1u);
}

}  // namespace
}  // namespace engine
