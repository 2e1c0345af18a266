#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

namespace {
// How many entries ahead a tick fetches the actions it will step: enough to cover a miss to
// memory with the work of stepping the entries in between.
constexpr size_t kPrefetchAhead = 16;

void prefetchTarget(const Node* target) {
    // What the setters write spans the node's first three cache lines.
    const char* node = reinterpret_cast<const char*>(target);
    __builtin_prefetch(node);
    __builtin_prefetch(node + 64);
    __builtin_prefetch(node + 128);
}

Action* firstStepped(Action* action) {
    if (action->kind() == Action::Kind::RepeatForever)
        return static_cast<RepeatForever*>(action)->getInnerAction();
    return action;
}
}  // namespace

ActionManager& ActionManager::instance() {
    // Never destroyed: nodes reach it from their destructors, also while the process exits.
    static ActionManager* manager = new ActionManager();
    return *manager;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_WARN("runAction with a null %s", action ? "target" : "action");
        return;
    }
    if (action->managerSlot_ != Action::kNoSlot) {
        ENGINE_WARN("action already running");
        return;
    }
    action->retain();
    action->managerSlot_ = static_cast<uint32_t>(entries_.size());
    entries_.push_back(
        {action, target, firstStepped(action), kNoRecord, action->kind(), false, true});
    byTarget_[target].push_back(action);
    if (paused) {
        paused_.insert(target);
        ++pauseEpoch_;
    }
    action->startWithTarget(target);
}

void ActionManager::markRemoved(uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.record != kNoRecord) {
        // Its objects stop next, from the state the record reached.
        records_[e.record].store(e.action);
        records_[e.record].live = false;
        e.record = kNoRecord;
    }
    e.removed = true;
    ++removedCount_;
    unreleased_.push_back(slot);
    if (e.action->managerSlot_ == slot) e.action->managerSlot_ = Action::kNoSlot;
    auto it = byTarget_.find(e.target);
    if (it == byTarget_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), e.action);
    if (at != list.end()) list.erase(at);
    if (list.empty()) byTarget_.erase(it);
}

void ActionManager::markAndStop(const std::vector<uint32_t>& slots) {
    // Mark first, then stop: a stop may reach back into the manager (a node's overridden
    // setter), and must find the list consistent and unchanged in length.
    std::vector<RefPtr<Action>> stopped;
    stopped.reserve(slots.size());
    for (uint32_t slot : slots) {
        markRemoved(slot);
        stopped.push_back(entries_[slot].action);
    }
    ++updating_;
    for (auto& action : stopped) action->stop();
    --updating_;
    stopped.clear();
    // Outside a tick nothing is stepping these actions: let them go now, as they stopped.
    if (updating_ == 0) {
        releaseRemoved();
        compact();
    }
}

void ActionManager::releaseRemoved() {
    // Releasing may destroy a node, whose destructor removes more actions: those join the
    // list and go in the same loop, and nothing compacts the entries meanwhile.
    ++updating_;
    while (!unreleased_.empty()) {
        std::vector<uint32_t> batch;
        batch.swap(unreleased_);
        for (uint32_t slot : batch) {
            Action* action = entries_[slot].action;
            entries_[slot].action = nullptr;
            entries_[slot].first = nullptr;
            if (action) action->release();
        }
    }
    --updating_;
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->managerSlot_ == Action::kNoSlot) return;
    markAndStop({action->managerSlot_});
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    paused_.erase(target);
    ++pauseEpoch_;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::vector<uint32_t> slots;
    slots.reserve(it->second.size());
    for (Action* a : it->second) slots.push_back(a->managerSlot_);
    markAndStop(slots);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Action* a : it->second) {
        if (a->getTag() != tag) continue;
        markAndStop({a->managerSlot_});
        return;
    }
}

void ActionManager::removeAll() {
    paused_.clear();
    ++pauseEpoch_;
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].removed) slots.push_back(i);
    markAndStop(slots);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (Action* a : it->second) {
        if (a->getTag() != tag) continue;
        // The caller may read the action's state from now on: its objects keep it again.
        const_cast<ActionManager*>(this)->dropRecord(a->managerSlot_);
        return a;
    }
    return nullptr;
}

void ActionManager::tryRecord(uint32_t slot) {
    Entry& e = entries_[slot];
    ActionRecord::Fit fit = ActionRecord::fits(e.action);
    if (fit == ActionRecord::Fit::Never) e.mayRecord = false;
    if (fit != ActionRecord::Fit::Yes) return;
    e.record = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
    records_.back().load(e.action, e.target);
}

void ActionManager::dropRecord(uint32_t slot) {
    if (slot >= entries_.size()) return;
    Entry& e = entries_[slot];
    e.mayRecord = false;
    if (e.record == kNoRecord) return;
    ActionRecord& record = records_[e.record];
    record.store(e.action);
    if (stepping_ == slot) {
        // Mid-step (a setter's call-back): the record finishes this step, then lets go.
        record.detach = true;
        return;
    }
    record.live = false;
    e.record = kNoRecord;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? 0 : it->second.size();
}

size_t ActionManager::numberOfRecordedActions() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const Entry& e) { return !e.removed && e.record != kNoRecord; });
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

inline void ActionManager::prefetchAhead(const Entry& ahead) {
    prefetchTarget(ahead.target);
    if (ahead.record == kNoRecord) {
        __builtin_prefetch(ahead.action);
        __builtin_prefetch(ahead.first);
    }
}

void ActionManager::update(double dt) {
    ++updating_;
    // Only what ran when the tick began; entries started meanwhile are appended past `n`, and
    // nothing leaves the list before the tick ends. A call-back may grow the list, so entries
    // are read by index, never held by reference across a step.
    const size_t n = entries_.size();
    // A target's actions sit side by side: ask about pausing once per run of them, again
    // whenever a call-back paused or resumed anything.
    Node* lastTarget = nullptr;
    unsigned lastEpoch = pauseEpoch_ - 1;
    bool lastPaused = false;
    for (size_t i = 0; i < n; ++i) {
        // While nothing is paused, a run of records on plain targets steps in a tight loop:
        // nothing in those steps leaves the engine, so nothing can be paused, removed or added
        // meanwhile, and an entry needs no check but its own.
        if (paused_.empty()) {
            for (; i < n; ++i) {
                const Entry& e = entries_[i];
                if (e.removed || e.record == kNoRecord) break;
                ActionRecord& record = records_[e.record];
                if (!record.plainTarget()) break;
                if (i + kPrefetchAhead < n) prefetchAhead(entries_[i + kPrefetchAhead]);
                if (record.stepPlain(dt)) {
                    markRemoved(static_cast<uint32_t>(i));
                    e.action->stop();
                }
            }
            if (i == n) break;
        }
        // Records and entries are read in order, which the hardware fetches ahead by itself;
        // the targets and the objects of actions stepped through their objects are not.
        // Two stages: the target and the action's own object far ahead, then, once those
        // have arrived, what the object points at (a sequence's running member).
        if (i + kPrefetchAhead < n) prefetchAhead(entries_[i + kPrefetchAhead]);
        if (i + kPrefetchAhead / 2 < n) {
            const Entry& ahead = entries_[i + kPrefetchAhead / 2];
            if (ahead.record == kNoRecord && !ahead.removed &&
                ahead.first->kind() == Action::Kind::Sequence)
                __builtin_prefetch(static_cast<Sequence*>(ahead.first)->currentMember());
        }
        const Entry& e = entries_[i];
        if (e.removed) continue;
        if (e.target != lastTarget || lastEpoch != pauseEpoch_) {
            lastTarget = e.target;
            lastEpoch = pauseEpoch_;
            lastPaused = !paused_.empty() && paused_.count(e.target) != 0;
        }
        if (lastPaused) continue;
        // The entry keeps the action alive through its own step: a removal meanwhile only
        // marks it, and the release waits for the end of the tick.
        Action* action = e.action;
        // A nested tick (a call-back running one) adds no records: the outer one may be
        // stepping one of them.
        if (e.record == kNoRecord && e.mayRecord && updating_ == 1)
            tryRecord(static_cast<uint32_t>(i));
        if (entries_[i].record != kNoRecord) {
            ActionRecord& record = records_[entries_[i].record];
            if (record.plainTarget()) {
                // Nothing in this step leaves the engine: no call-back can remove the action
                // or hand it out meanwhile.
                if (record.stepPlain(dt)) {
                    markRemoved(static_cast<uint32_t>(i));
                    action->stop();
                }
                continue;
            }
            const uint32_t outer = stepping_;
            stepping_ = static_cast<uint32_t>(i);
            const bool done = record.step(dt);
            stepping_ = outer;
            if (!record.live) continue;  // removed meanwhile: its objects took over and stopped
            if (record.detach) {
                record.detach = false;
                dropRecord(static_cast<uint32_t>(i));
            }
            if (done) {
                markRemoved(static_cast<uint32_t>(i));
                action->stop();
            }
            continue;
        }
        if (e.kind == Action::Kind::RepeatForever) {
            // Final and never done: a direct call, and nothing to ask afterwards.
            static_cast<RepeatForever*>(action)->stepExact(dt);
            continue;
        }
        action->stepExact(dt);
        if (!entries_[i].removed && action->isDone()) {
            markRemoved(static_cast<uint32_t>(i));
            action->stop();
        }
    }
    --updating_;
    if (updating_ == 0) {
        releaseRemoved();
        compact();
    }
}

void ActionManager::compact() {
    if (updating_ > 0 || removedCount_ == 0 || removedCount_ * 4 < entries_.size()) return;
    // Every removed entry has let go of its action by now: moving the live ones down touches
    // nothing but their slot numbers.
    size_t live = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        if (i != live) {
            entries_[live] = entries_[i];
            entries_[live].action->managerSlot_ = static_cast<uint32_t>(live);
        }
        ++live;
    }
    entries_.resize(live);
    removedCount_ = 0;
    // The live records follow, in the entries' order.
    std::vector<ActionRecord> records;
    records.reserve(records_.size());
    for (Entry& e : entries_) {
        if (e.record == kNoRecord) continue;
        records.push_back(records_[e.record]);
        e.record = static_cast<uint32_t>(records.size() - 1);
    }
    records_.swap(records);
}

}  // namespace engine
