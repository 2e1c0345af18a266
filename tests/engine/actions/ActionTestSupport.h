#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// A running root node and a frame clock: each tick steps the action manager by 1/60 s and
// drains the autorelease pool, as the end of a real frame does, so anything not held dies.
class ActionTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        root_ = Node::create();
        root_->onEnter();
        AutoreleasePool::instance().drain();
    }

    void TearDown() override {
        setLogSink(nullptr);
        root_->onExit();
        root_->cleanup();
        root_ = nullptr;
        ActionManager::instance().removeAll();
        AutoreleasePool::instance().drain();
    }

    // A plain node attached to the running root, so its actions run.
    Node* addNode(Vec2 position = {}) {
        Node* n = Node::create();
        n->setPosition(position);
        root_->addChild(n);
        return n;
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            ActionManager::instance().update(kFrame);
            AutoreleasePool::instance().drain();
        }
    }

    // Ticks until the node has no running action; returns the frame that ended the last one.
    int runUntilIdle(Node* n, int limit = 10000) {
        for (int i = 0; i < limit && n->numberOfRunningActions() > 0; ++i) tick();
        return frame_;
    }

    // Captures log lines from here on.
    std::vector<std::string>& captureLog() {
        setLogSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
        return log_;
    }

    RefPtr<Node> root_;
    int frame_ = 0;
    std::vector<std::string> log_;
};

}  // namespace engine
