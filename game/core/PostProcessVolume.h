#pragma once
// The scene's full post-processing, used on desktops with advanced graphics. Plain data for
// the renderer; it starts disabled and the level hub enables it when the policy allows.
#include "engine/core/Behaviour.h"

namespace lurk {

class PostProcessVolume : public Behaviour {};

}  // namespace lurk
