#pragma once
// The tunnels' light lever: each pull switches the tunnel lights the other way (their ramp
// runs on the lever), with its animation and its clunk. Pulls during the animation are
// ignored.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animation;
class AudioSource;
class THTunnelsManager;

class LeverTunnels : public Behaviour {
 public:
  static constexpr const char* ON_CLIP = "Lever Anim On";
  static constexpr const char* OFF_CLIP = "Lever Anim Off";

  // Editor-set.
  Handle<lurk::Animation> leverAnimation;
  Handle<AudioSource> leverAudioSource;
  Handle<THTunnelsManager> tunnelsManager;

  void Toggle();

 private:
  bool _on = false;
};

}  // namespace lurk
