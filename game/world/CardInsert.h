#pragma once
// The access card in the computer's slot: it slides in when the computer takes the card and
// slides out again, to be taken back, once the card is validated.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Collider;
class GlowObject;
class MeshRenderer;

class CardInsert : public Behaviour {
 public:
  static constexpr float ARRIVED_DISTANCE = 0.001f;

  // Editor-set.
  Handle<Collider> trigger;  // where the returned card is taken
  float maxSpeed = 1;
  float smoothTime = 0.3f;
  float targetY = 0;  // the inserted local height
  Handle<MeshRenderer> meshRenderer;  // the card model, shown while a card is in the slot
  Handle<lurk::GlowObject> glowObject;  // marks the returned card

  void Insert();
  void Remove();
  bool IsInserted() const;
  // The card has slid out and waits to be taken.
  bool Returned() const { return _returned; }

  void Awake() override;

 private:
  Routine MoveTo(float y);
  Routine SlideOut();

  float _defaultY = 0;
  bool _returned = false;
};

}  // namespace lurk
