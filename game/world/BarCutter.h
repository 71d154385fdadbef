#pragma once
// The on-screen saw button at the tunnels' bars: held (by a finger, the mouse or the
// "Interact" key) while the player stands at the bars with the saw, it saws; after
// `completionLength` seconds of sawing in all the bars fall and the saw is used up. It is
// shown only while the player is at the bars holding the saw.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class AudioSource;
class Collider;
class Crouch;
class GlowObject;
class Image;
class ParticleSystem;
class Rigidbody;

class BarCutter : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  // Editor-set.
  Handle<Collider> messager;  // the collider that says a saw is needed
  Handle<AudioSource> audioSource;
  Handle<Image> buttonImage;
  Handle<GlowObject> barGlow;
  Handle<ParticleSystem> particle;
  Handle<Rigidbody> body;  // the bars
  Handle<lurk::Crouch> playerCrouch;
  glm::vec3 force{0, 0, 0};
  float completionLength = 4;

  bool Holding() const { return _holding; }
  float Progress() const { return _timer; }
  bool Cut() const { return _cut; }
  void Press();
  void Release();
  void SetImageEnabled(bool active);
  void RemoveGlow();

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void Start() override;
  void Update() override;

 private:
  void Finish();

  float _timer = 0;
  bool _holding = false;
  bool _glowing = true;
  bool _cut = false;
};

}  // namespace lurk
