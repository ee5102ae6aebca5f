#pragma once
// Clips the drawing and the touches of an element's subtree to the element's rect (its
// screen-aligned bounds). Scroll views put one on their viewport.

#include "platform/core/component.h"

namespace tw {

class RectMask final : public Component {};

}  // namespace tw
