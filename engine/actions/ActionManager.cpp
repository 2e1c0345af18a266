#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <functional>

#include "engine/actions/Action.h"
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
    for (auto& e : entries_) {
        if (e->action.get() == action && !e->removed) {
            ENGINE_WARN("action already running");
            return;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->action = action;
    entry->target = target;
    entries_.push_back(entry);
    if (paused) paused_.insert(target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    removeWhere([&](const Entry& e) { return e.action.get() == action; }, false);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    paused_.erase(target);
    removeWhere([&](const Entry& e) { return e.target == target; }, false);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeWhere([&](const Entry& e) { return e.target == target && e.action->getTag() == tag; },
                true);
}

void ActionManager::removeAll() {
    paused_.clear();
    removeWhere([](const Entry&) { return true; }, false);
}

void ActionManager::removeWhere(const std::function<bool(const Entry&)>& match, bool firstOnly) {
    // Mark first, then stop: a stop may reach back into the manager (a node's overridden
    // setter), and must find the list consistent and unchanged in length.
    std::vector<RefPtr<Action>> stopped;
    for (auto& e : entries_) {
        if (e->removed || !match(*e)) continue;
        e->removed = true;
        stopped.push_back(e->action);
        if (firstOnly) break;
    }
    ++updating_;
    for (auto& action : stopped) action->stop();
    --updating_;
    compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (auto& e : entries_)
        if (e->target == target && !e->removed && e->action->getTag() == tag)
            return e->action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->target == target && !e->removed;
    }));
}

void ActionManager::pauseTarget(Node* target) {
    paused_.insert(target);
}
void ActionManager::resumeTarget(Node* target) {
    paused_.erase(target);
}
bool ActionManager::isTargetPaused(Node* target) const {
    return paused_.count(target) != 0;
}

void ActionManager::update(double dt) {
    ++updating_;
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->removed || paused_.count(e->target)) continue;
        RefPtr<Action> action = e->action;  // alive through its own step
        action->stepExact(dt);
        if (!e->removed && action->isDone()) {
            e->removed = true;
            action->stop();
        }
    }
    --updating_;
    compact();
}

void ActionManager::compact() {
    if (updating_ > 0) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
        entries_.end());
}

}  // namespace engine
