/*
 * Checks that a back or menu key reaches a single delegate, the one added last, even while
 * registrations change. The delegates append to a log in the fixture, which shows both who was
 * called and in what order. They are locals of each test, so the shared dispatcher is emptied
 * before and after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/KeypadDispatcher.h"

namespace engine {
namespace {

struct KeyLayer : KeypadDelegate {
    KeyLayer(std::string n, std::vector<std::string>* c) : name(std::move(n)), calls(c) {}
    std::string name;
    std::vector<std::string>* calls;
    std::function<void()> onBack;
    void keyBackClicked() override {
        calls->push_back(name + " back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { calls->push_back(name + " menu"); }
};

class KeypadDispatcherTest : public ::testing::Test {
protected:
    KeypadDispatcher& k = KeypadDispatcher::instance();
    std::vector<std::string> calls;
    void SetUp() override { k.removeAllDelegates(); }
    void TearDown() override { k.removeAllDelegates(); }
};

TEST_F(KeypadDispatcherTest, KeysGoToTheMostRecentDelegateOnly) {
    // With nobody registered, the return value tells the caller that the key was not handled.
    EXPECT_FALSE(k.dispatchBack());
    KeyLayer scene("scene", &calls), menu("menu", &calls);
    k.addDelegate(&scene);
    k.addDelegate(&menu);
    // If a null became the most recent entry, the next key press would miss the menu.
    k.addDelegate(nullptr);
    EXPECT_TRUE(k.dispatchBack());
    EXPECT_TRUE(k.dispatchMenu());
    k.removeDelegate(&menu);
    EXPECT_TRUE(k.dispatchBack());
    EXPECT_EQ(calls, (std::vector<std::string>{"menu back", "menu menu", "scene back"}));

    calls.clear();
    k.addDelegate(&menu);
    k.addDelegate(&scene);  // added again: it is the most recent now, and only once
    EXPECT_EQ(k.delegateCount(), 2u);
    k.dispatchBack();
    // Taking the top delegate away uncovers the one below, so the second press goes to the menu.
    k.removeDelegate(&scene);
    k.dispatchBack();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene back", "menu back"}));
}

TEST_F(KeypadDispatcherTest, DelegateMayChangeRegistrationsInsideItsOwnCallback) {
    KeyLayer scene("scene", &calls), menu("menu", &calls), dialog("dialog", &calls);
    k.addDelegate(&scene);
    k.addDelegate(&menu);
    // The menu closes on back: it removes itself and opens a dialog, which must not also
    // hear this key press.
    menu.onBack = [&] {
        k.removeDelegate(&menu);
        k.addDelegate(&dialog);
    };
    // The result is still true, although the delegate that handled the key is no longer registered
    // when the call returns.
    EXPECT_TRUE(k.dispatchBack());
    EXPECT_EQ(calls, (std::vector<std::string>{"menu back"}));
    EXPECT_FALSE(k.isRegistered(&menu));
    k.dispatchBack();
    EXPECT_EQ(calls.back(), "dialog back");
}

}  // namespace
}  // namespace engine
