#pragma once
// Clips everything below this object (its own graphics included) to its rectangle, for
// drawing and for pointer input: the viewport of a scroll view.
#include "engine/core/Behaviour.h"

namespace lurk {

class RectMask : public Behaviour {};

}  // namespace lurk
