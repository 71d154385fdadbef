#pragma once
// The simple way to animate an object: clips played by name, with cross-fades, stopping, and
// the same pose writing and events as the Animator. A clip that plays once stops at its end
// (holding its last pose); ClampForever holds and keeps "playing"; Loop and PingPong go on.
#include <string>
#include <vector>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"

namespace lurk {

class Animation : public Behaviour {
 public:
  Animation();
  ~Animation() override;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  // Scene data.
  AnimationClipRef clip;                // played by Play() and, when enabled, automatically
  std::vector<AnimationClipRef> clips;  // every clip playable by name (clip counts too)
  bool playAutomatically = true;
  float speed = 1;

  void AddClip(AnimationClipRef added);
  AnimationClipRef GetClip(const std::string& name) const;
  // Plays a clip from its start, stopping the others; a clip already playing goes on where it
  // is. False when there is no such clip.
  bool Play();
  bool Play(const std::string& name);
  // Fades the clip in and every other one out over `fadeLength` seconds.
  bool CrossFade(const std::string& name, float fadeLength = 0.3f);
  void Stop();
  void Stop(const std::string& name);
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // Seconds into the clip's play (unwrapped); 0 when it does not play.
  float GetTime(const std::string& name) const;
  void SetWrapMode(const std::string& name, WrapMode mode);

  // One step of `deltaTime` game seconds; called by the animation system.
  void Evaluate(float deltaTime);

  void OnEnable() override;

  static const std::vector<Animation*>& All();

 private:
  struct ClipState {
    AnimationClipRef clip;
    WrapMode wrap;
    double time = 0;
    float weight = 0;
    float targetWeight = 0;
    float fadeSpeed = 0;  // weight per second; 0: no fade
    bool playing = false;
    bool fresh = false;
  };
  ClipState* StateOf(const std::string& name);
  const ClipState* StateOf(const std::string& name) const;
  void Sync();  // brings _states in line with clip and clips

  std::vector<ClipState> _states;
  size_t _syncedClips = 0;
  const AnimationClip* _syncedDefault = nullptr;
  AnimationBinding _binding;
  PoseBuffer _pose, _sample;
  std::vector<const AnimationEvent*> _events;
};

}  // namespace lurk
