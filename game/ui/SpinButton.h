#pragma once
// The hold-to-turn button of screw-type machines: Rotating while a finger or the mouse holds
// it. Hidden and released while disabled.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class Image;

class SpinButton : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  Handle<Image> img;

  bool Rotating() const { return _rotating; }
  // The keyboard controls hold the button with the interaction key.
  void SetRotating(bool rotating) { _rotating = rotating; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _rotating = false;
};

}  // namespace lurk
