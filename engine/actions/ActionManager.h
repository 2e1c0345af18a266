#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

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
    // One running (or removed, not yet compacted) action, by value: a tick walks these in one
    // contiguous sweep and reads what it needs to skip or dispatch an entry without touching
    // the action itself, and can fetch the actions a few entries ahead.
    struct Entry {
        Action* action;  // retained until the entry is removed and released
        Node* target;
        Action* first;  // what stepping the action reaches first: a repeat's inner action
        Action::Kind kind;
        bool removed;
    };
    // In the order the actions were started. Removed entries are only marked (and, outside a
    // tick, let go of their action at once); they leave the list in compact(), once they make
    // up a quarter of it, so a finished action costs no shuffling of the others.
    std::vector<Entry> entries_;
    // The live actions of each target, in the order they were started.
    std::unordered_map<Node*, std::vector<Action*>> byTarget_;
    std::unordered_set<Node*> paused_;
    // Removed entries that still hold their action.
    std::vector<uint32_t> unreleased_;
    size_t removedCount_ = 0;
    unsigned pauseEpoch_ = 0;  // bumped by every pause and resume
    int updating_ = 0;
    void markAndStop(const std::vector<uint32_t>& slots);
    void markRemoved(uint32_t slot);
    void releaseRemoved();
    void compact();
};

}  // namespace engine
