#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Node;

// Runs actions on their targets. The manager keeps the actions (not the targets: a node
// removes its actions when it is cleaned up or destroyed). Actions of a paused target keep
// their state and do not advance. A tick steps the actions that were running when it began,
// in the order they were started, so an action's callback may stop any action, remove any
// node or start new actions (those first run on the next tick).
class ActionManager {
public:
    static ActionManager& instance();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAll();
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(double dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool removed = false;
    };
    // Entries live on the heap so their addresses hold while the list grows during a tick.
    // Removed entries are only marked (and outside a tick let go of their action); they leave
    // the lists in compact(), at the end of a tick or once they are half of the list.
    std::vector<std::unique_ptr<Entry>> entries_;
    // The same entries by target, in the order they were started.
    std::unordered_map<Node*, std::vector<Entry*>> byTarget_;
    // The live entry of each running action.
    std::unordered_map<Action*, Entry*> running_;
    std::unordered_set<Node*> paused_;
    // Removed entries that still hold their action.
    std::vector<Entry*> unreleased_;
    size_t removedCount_ = 0;
    unsigned pauseEpoch_ = 0;  // bumped by every pause and resume
    int updating_ = 0;
    void markAndStop(std::vector<Entry*>& marked);
    void markRemoved(Entry* e);
    void releaseRemoved();
    void compact();
};

}  // namespace engine
