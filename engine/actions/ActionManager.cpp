#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/Repeat.h"
#include "engine/core/Log.h"

namespace engine {

ActionManager& ActionManager::instance() {
    static ActionManager manager;
    return manager;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_WARN("runAction with a null %s", action ? "target" : "action");
        return;
    }
    if (running_.count(action)) {
        ENGINE_WARN("action already running");
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->action = action;
    entry->target = target;
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    byTarget_[target].push_back(e);
    running_[action] = e;
    if (paused) {
        paused_.insert(target);
        ++pauseEpoch_;
    }
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Entry* e) {
    e->removed = true;
    ++removedCount_;
    unreleased_.push_back(e);
    auto it = running_.find(e->action.get());
    if (it != running_.end() && it->second == e) running_.erase(it);
}

void ActionManager::markAndStop(std::vector<Entry*>& marked) {
    // Mark first, then stop: a stop may reach back into the manager (a node's overridden
    // setter), and must find the list consistent and unchanged in length.
    std::vector<RefPtr<Action>> stopped;
    stopped.reserve(marked.size());
    for (Entry* e : marked) {
        markRemoved(e);
        stopped.push_back(e->action);
    }
    ++updating_;
    for (auto& action : stopped) action->stop();
    --updating_;
    stopped.clear();
    // Outside a tick nothing is stepping these actions: let them go now, as they stopped.
    if (updating_ == 0) releaseRemoved();
    if (removedCount_ * 2 > entries_.size()) compact();
}

void ActionManager::releaseRemoved() {
    // Releasing may destroy a node, whose destructor removes more actions: those join the
    // list and go in the same loop, and nothing compacts the entries meanwhile.
    ++updating_;
    while (!unreleased_.empty()) {
        std::vector<Entry*> batch;
        batch.swap(unreleased_);
        for (Entry* e : batch) e->action = nullptr;
    }
    --updating_;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = running_.find(action);
    if (it == running_.end()) return;
    std::vector<Entry*> marked{it->second};
    markAndStop(marked);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    paused_.erase(target);
    ++pauseEpoch_;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::vector<Entry*> marked;
    for (Entry* e : it->second)
        if (!e->removed) marked.push_back(e);
    if (!marked.empty()) markAndStop(marked);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Entry* e : it->second) {
        if (e->removed || e->action->getTag() != tag) continue;
        std::vector<Entry*> marked{e};
        markAndStop(marked);
        return;
    }
}

void ActionManager::removeAll() {
    paused_.clear();
    ++pauseEpoch_;
    std::vector<Entry*> marked;
    for (auto& e : entries_)
        if (!e->removed) marked.push_back(e.get());
    markAndStop(marked);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (Entry* e : it->second)
        if (!e->removed && e->action->getTag() == tag) return e->action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const Entry* e) { return !e->removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    paused_.insert(target);
    ++pauseEpoch_;
}
void ActionManager::resumeTarget(Node* target) {
    paused_.erase(target);
    ++pauseEpoch_;
}
bool ActionManager::isTargetPaused(Node* target) const {
    return paused_.count(target) != 0;
}

void ActionManager::update(double dt) {
    ++updating_;
    // Only what ran when the tick began; entries started meanwhile are appended past `n`, and
    // nothing leaves the list before the tick ends.
    const size_t n = entries_.size();
    // A target's actions sit side by side: ask about pausing once per run of them, again
    // whenever a call-back paused or resumed anything.
    Node* lastTarget = nullptr;
    unsigned lastEpoch = pauseEpoch_ - 1;
    bool lastPaused = false;
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->removed) continue;
        if (e->target != lastTarget || lastEpoch != pauseEpoch_) {
            lastTarget = e->target;
            lastEpoch = pauseEpoch_;
            lastPaused = !paused_.empty() && paused_.count(e->target) != 0;
        }
        if (lastPaused) continue;
        Action* action = e->action.get();  // the entry keeps it alive through its own step
        if (action->kind() == Action::Kind::RepeatForever) {
            // Final and never done: a direct call, and nothing to ask afterwards.
            static_cast<RepeatForever*>(action)->stepExact(dt);
            continue;
        }
        action->stepExact(dt);
        if (!e->removed && action->isDone()) {
            markRemoved(e);
            action->stop();
        }
    }
    --updating_;
    compact();
}

void ActionManager::compact() {
    if (updating_ > 0 || removedCount_ == 0) return;
    // The dead entries are destroyed only once the lists are consistent again: dropping the
    // last reference to an action may destroy a node, which calls back into the manager.
    std::vector<std::unique_ptr<Entry>> dead;
    dead.reserve(removedCount_);
    unreleased_.clear();  // all among the dead
    for (auto& e : entries_) {
        if (!e->removed) continue;
        auto it = byTarget_.find(e->target);
        if (it != byTarget_.end()) {
            auto& list = it->second;
            list.erase(std::remove(list.begin(), list.end(), e.get()), list.end());
            if (list.empty()) byTarget_.erase(it);
        }
        dead.push_back(std::move(e));
    }
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
    removedCount_ = 0;
    ++updating_;  // a destructor reaching back in must not compact these lists mid-way
    dead.clear();
    --updating_;
    if (removedCount_ > 0) compact();
}

}  // namespace engine
