#pragma once

#include "engine/core/Ref.h"

namespace ZRSupports {

// Reference-counted base of the objects that run work on a thread of their own.
class ZRThread : public engine::Ref {
public:
    ~ZRThread() override = default;
};

}  // namespace ZRSupports
