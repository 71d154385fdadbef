#pragma once
// A sound an object plays once when it next hits something after being armed (a dropped
// flashlight, a thrown can), optionally only against colliders of one tag.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;

class SimpleFallSound : public Behaviour {
 public:
  Handle<AudioSource> audioSource;

  void SetActive();
  void SetActiveWithCollisionTag(const std::string& tag);
  bool armed() const { return _startActive; }

  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool _startActive = false;
  bool _useTag = false;
  std::string _collisionTag;
};

}  // namespace lurk
