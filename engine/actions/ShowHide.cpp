/*
 * Instant actions that set or flip a node's visibility; they ignore the progress value and do
 * nothing without a target.
 */
#include "engine/actions/ShowHide.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

// Reads the visibility when it runs, not when it is created, so two toggles in a row cancel out.
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

}  // namespace engine
