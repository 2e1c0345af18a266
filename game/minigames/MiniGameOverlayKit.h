#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/widgets/MiniGamePopLayer.h"

// Small builders the mini-game screens share; every picture comes from the mini-game UI folder.
namespace minigamekit {

// A sprite of a UI picture; null (logged by the loader) when it is missing.
engine::Sprite* uiSprite(const std::string& name);
// A button of two UI pictures; null when the normal picture is missing.
engine::ImageMenuItem* uiButton(const std::string& normal, const std::string& pressed,
                                engine::MenuItem::Callback callback);
// One menu at (0, 0) holding the given items (nulls skipped), added to `parent`.
engine::Menu* menuAtOrigin(engine::Node* parent, std::initializer_list<engine::MenuItem*> items,
                           int zOrder = 0);
// A top bar at the top of the 320 x 480 design area, stretched to 320 points wide, at
// (160, 480 - offset - bar height / 2).
engine::Sprite* topBar(const std::string& name, float offsetFromTop = 0);
// The swallowing pop layer of the round overlays: not self-dismissing, fitted to the lower-left.
MINIGAMEUI::MiniGamePopLayer* popLayer();
// A black cover of that opacity over the whole window under `pop`'s children, however the frame
// it is fitted to sits in the window; `pop` itself turns clear.
engine::ColorLayer* coverWindow(MINIGAMEUI::MiniGamePopLayer* pop, uint8_t opacity);
// A pop layer dimmed: black over the whole window, opacity 0 fading to 150 in 0.3 s.
MINIGAMEUI::MiniGamePopLayer* dimmedPopLayer();
// Plays a sound effect from the package's root.
void playEffect(const char* file);

}  // namespace minigamekit
