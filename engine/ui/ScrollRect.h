#pragma once
// A scroll view: the content rectangle moves inside the viewport when dragged (or scrolled).
// Normalised positions run 0..1: horizontal 0 shows the left edge, vertical 1 shows the top.
// Elastic movement lets the content be pulled past its edges and springs it back in
// `elasticity` seconds; inertia keeps it gliding after a flick.
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace lurk {

class GameObject;

class ScrollRect : public Behaviour,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // null: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  float scrollSensitivity = 20;     // screen pixels per unit of scroll
  Handle<GameObject> horizontalScrollbar;  // shown or hidden by the game as a whole object
  Handle<GameObject> verticalScrollbar;

  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float t);
  void SetVerticalNormalizedPosition(float t);
  glm::vec2 velocity() const { return _velocity; }
  void StopMovement() { _velocity = {0, 0}; }

  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;
  void OnScroll(const PointerEventData& event) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    glm::vec2 min{0, 0};
    glm::vec2 max{0, 0};
  };
  // Screen pixels, y down. False without a content, a viewport or a canvas.
  bool Measure(Bounds& view, Bounds& contentBounds, float& scale) const;
  glm::vec2 Offset(const Bounds& view, const Bounds& contentBounds) const;
  void MoveContent(glm::vec2 screenDelta, float scale);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float t);

  bool _dragging = false;
  glm::vec2 _pointerStart{0, 0};
  glm::vec2 _contentStart{0, 0};
  glm::vec2 _previousMin{0, 0};
  glm::vec2 _velocity{0, 0};
};

}  // namespace lurk
