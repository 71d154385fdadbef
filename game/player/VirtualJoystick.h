#pragma once
// The floating joystick on the left of a touch screen: it appears where the finger lands and
// turns the drag from there into the movement vector, quadratic in the distance (full strength
// from 40 pixels) with the knob kept within 100 pixels. It also keeps the walking status.
// Positions are UI screen pixels (y down); dragging up walks forward.
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class Image;
class RunLoader;

class VirtualJoystick : public Behaviour,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public DragHandler,
                        public InitializePotentialDragHandler {
 public:
  static constexpr float LERP_SPEED = 0.3f;
  static constexpr float MOVE_RANGE = 100;
  static constexpr float ALPHA_MULT = 0.028f;
  static constexpr float VECTOR_SMOOTH = 0.025f;
  static constexpr float MIN_DIRECTION_LENGTH = 0.00001f;
  static inline const MinMaxRange ALPHA_RANGE{0.01f, 0.5f};

  bool holdingHeavyObject = false;
  bool running = false;
  // Editor-set.
  Handle<Image> firstImg;
  Handle<Image> jsImg;
  Handle<RunLoader> runLoader;

  // The joystick's answer for a drag of d pixels (y up): direction times strength.
  static glm::vec2 InputFromDrag(const glm::vec2& d);

  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnInitializePotentialDrag(PointerEventData& event) override;
  void ForceReset();

  glm::vec2 knobPosition() const { return _knobPosition; }
  float knobAlpha() const { return _knobColor.a; }
  bool lerping() const { return _lerping; }

  void Update() override;
  void OnDisable() override;

 private:
  static float AlphaRule(float value);
  void SetKnob(const glm::vec2& position, float alpha);
  void ReleaseStatus();

  bool _lerping = false;
  Color _knobColor{1, 1, 1, 0};
  glm::vec2 _pivot{0, 0};
  glm::vec2 _knobPosition{0, 0};
};

}  // namespace lurk
