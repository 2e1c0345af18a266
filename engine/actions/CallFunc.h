#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Calls a function once. The call may remove the target, clean it up or start new actions on
// it; the running action stays alive through the call.
class CallFunc : public ActionInstant {
public:
    using Fn = std::function<void()>;
    static CallFunc* create(Fn fn);
    bool init(Fn fn);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    Fn fn_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    using Fn = std::function<void(Node*)>;
    static CallFuncN* create(Fn fn);
    bool init(Fn fn);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    Fn fn_;
};

// Calls a function with the target node and a piece of data: either a plain pointer, kept as
// it is, or a reference-counted object, retained for as long as the action lives (do not pass
// an action that holds this one, or neither is ever freed).
class CallFuncND : public ActionInstant {
public:
    using Fn = std::function<void(Node*, void*)>;
    using ObjectFn = std::function<void(Node*, Ref*)>;
    static CallFuncND* create(Fn fn, void* data);
    static CallFuncND* createWithObject(ObjectFn fn, Ref* object);
    bool init(Fn fn, void* data);
    bool init(ObjectFn fn, Ref* object);
    CallFuncND* clone() const override;
    void update(float t) override;
    void* getData() const { return data_; }
    Ref* getObject() const { return object_.get(); }

protected:
    Fn fn_;
    ObjectFn objectFn_;
    void* data_ = nullptr;
    RefPtr<Ref> object_;
};

}  // namespace engine
