#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Node;

// Runs actions on their targets. The manager keeps the actions (not the targets: a node
// removes its actions when it is cleaned up or destroyed). Actions of a paused target keep
// their state and do not advance. Steps walk a copy of the list, so an action's callback may
// stop any action, remove any node or start new actions.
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
    std::vector<std::shared_ptr<Entry>> entries_;
    std::unordered_set<Node*> paused_;
    int updating_ = 0;
    void removeWhere(const std::function<bool(const Entry&)>& match, bool firstOnly);
    void compact();
};

}  // namespace engine
