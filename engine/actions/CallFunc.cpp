/*
 * Three instant actions that hold a function and call it from update, passing nothing, the target,
 * or the target and some data. Each init refuses an empty function, so update need not test for
 * one. Update does nothing without a target, and makes the call through local copies because the
 * function may free the action.
 */
#include "engine/actions/CallFunc.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(Fn fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(Fn fn) {
    if (!fn) {
        ENGINE_WARN("call-back action with no function");
        return false;
    }
    fn_ = std::move(fn);
    return true;
}

CallFunc* CallFunc::clone() const {
    return create(fn_);
}

void CallFunc::update(float) {
    if (!target_) return;
    // Called through a copy, so the closure outlives the call even if this action is freed.
    Fn fn = fn_;
    fn();
}

CallFuncN* CallFuncN::create(Fn fn) {
    return createAutoreleased<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(Fn fn) {
    if (!fn) {
        ENGINE_WARN("call-back action with no function");
        return false;
    }
    fn_ = std::move(fn);
    return true;
}

CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}

void CallFuncN::update(float) {
    if (!target_) return;
    Fn fn = fn_;
    fn(target_);
}

CallFuncND* CallFuncND::create(Fn fn, void* data) {
    return createAutoreleased<CallFuncND>(std::move(fn), data);
}

// The Ref* argument selects the init overload that stores the object in a RefPtr.
CallFuncND* CallFuncND::createWithObject(ObjectFn fn, Ref* object) {
    return createAutoreleased<CallFuncND>(std::move(fn), object);
}

bool CallFuncND::init(Fn fn, void* data) {
    if (!fn) {
        ENGINE_WARN("call-back action with no function");
        return false;
    }
    fn_ = std::move(fn);
    data_ = data;
    return true;
}

bool CallFuncND::init(ObjectFn fn, Ref* object) {
    if (!fn) {
        ENGINE_WARN("call-back action with no function");
        return false;
    }
    objectFn_ = std::move(fn);
    object_ = object;
    // Lets getData return the object's address in this form too.
    data_ = object;
    return true;
}

CallFuncND* CallFuncND::clone() const {
    // A set objectFn_ marks the object form; the plain form leaves it empty.
    return objectFn_ ? createWithObject(objectFn_, object_.get()) : create(fn_, data_);
}

void CallFuncND::update(float) {
    if (!target_) return;
    if (objectFn_) {
        ObjectFn fn = objectFn_;
        // Holds the object through the call even if the function frees this action and its own
        // reference.
        RefPtr<Ref> object = object_;
        fn(target_, object.get());
    } else {
        Fn fn = fn_;
        fn(target_, data_);
    }
}

}  // namespace engine
