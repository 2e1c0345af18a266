#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionRecord.h"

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
    // How many running actions step as records rather than through their objects.
    size_t numberOfRecordedActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(double dt);

private:
    // One running (or removed, not yet compacted) action, by value: a tick walks these in one
    // contiguous sweep and reads what it needs to skip or dispatch an entry without touching
    // the action itself, and can fetch the actions a few entries ahead.
    static constexpr uint32_t kNoRecord = UINT32_MAX;
    struct Entry {
        Action* action;  // retained until the entry is removed and released
        Node* target;
        Action* first;    // what stepping the action reaches first: a repeat's inner action
        uint32_t record;  // in records_ while the action runs as a record, else kNoRecord
        Action::Kind kind;
        bool removed;
        bool mayRecord;  // not yet found unfit to run as a record
    };
    // In the order the actions were started. Removed entries are only marked (and, outside a
    // tick, let go of their action at once); they leave the list in compact(), once they make
    // up a quarter of it, so a finished action costs no shuffling of the others.
    std::vector<Entry> entries_;
    // The live actions of each target, in the order they were started.
    std::unordered_map<Node*, std::vector<Action*>> byTarget_;
    std::unordered_set<Node*> paused_;
    // The state of the actions that run as records (moves, fades... alone, in a sequence or
    // repeated), stepped in place of their objects. Only a tick adds to it, outside any
    // call-back, so a record stays put while it steps; in the order of the entries after a
    // compaction.
    std::vector<ActionRecord> records_;
    uint32_t stepping_ = UINT32_MAX;  // the entry whose record is stepping
    // Removed entries that still hold their action.
    std::vector<uint32_t> unreleased_;
    size_t removedCount_ = 0;
    unsigned pauseEpoch_ = 0;  // bumped by every pause and resume
    int updating_ = 0;
    // Fetches what stepping the entry will touch that the hardware does not fetch by itself.
    static void prefetchAhead(const Entry& ahead);
    void markAndStop(const std::vector<uint32_t>& slots);
    void tryRecord(uint32_t slot);
    // Hands the entry's action back to its objects, which someone is about to look at.
    void dropRecord(uint32_t slot);
    void markRemoved(uint32_t slot);
    void releaseRemoved();
    void compact();
};

}  // namespace engine
