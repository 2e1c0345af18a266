#pragma once

#include <functional>

#include "engine/ui/ControlButton.h"

// The portal button of the start and display scenes: "ui_start.png" / "ui_start1.png" sized to
// the normal picture, no zoom on touch, centre anchor, the dancing letters at its centre. It
// starts at scale 0, waits 1 s, grows to 1.0 and settles at 0.8. Null when the picture is
// missing.
engine::ControlButton* createPortalButton(std::function<void()> onTap);
