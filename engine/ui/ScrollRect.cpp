/*
 * Moves a content rectangle within a view in response to drags, the wheel and its own momentum.
 * Each operation starts with Measure, which gives both rectangles in screen pixels with y down;
 * Offset then tells how far the content is from its limits, and MoveContent writes the result to
 * the content's anchoredPosition. Drag events place the content, while LateUpdate derives a
 * velocity from that movement and, once the drag ends, uses it to glide or spring back.
 * _previousMin links one frame to the next, so whatever moves the content outside a drag has to
 * keep it in step.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace lurk {

namespace {

constexpr float MIN_SPEED = 1;  // screen pixels per second below which movement stops

// How far content pulled `overStretch` past its edge is allowed to go: less and less the
// further it is pulled, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) {
    return 0;
  }
  // The factor rises from 0 towards 1 as the pull grows. A pull of 100 in a view of 200 gives (1 -
  // 1 / 1.275) * 200, about 43 pixels.
  const float magnitude = (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
  return overStretch < 0 ? -magnitude : magnitude;
}

}  // namespace

bool ScrollRect::Measure(Bounds& view, Bounds& contentBounds, float& scale) const {
  const RectTransform* c = content.Get();
  const RectTransform* v = viewport ? viewport.Get() : GetComponent<RectTransform>();
  const Canvas* canvas = Canvas::RootOf(gameObject());
  if (c == nullptr || v == nullptr || canvas == nullptr) {
    return false;
  }
  scale = canvas->ScaleFactor();
  const UiRect vr = v->GetScreenRect();
  const UiRect cr = c->GetScreenRect();
  view = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
  contentBounds = {{cr.x, cr.y}, {cr.x + cr.width, cr.y + cr.height}};
  // Content smaller than the view behaves as if it filled the view around its pivot.
  const glm::vec2 pivot{c->pivot.x, 1 - c->pivot.y};  // y down
  for (int a = 0; a < 2; ++a) {
    const float excess = (view.max[a] - view.min[a]) - (contentBounds.max[a] - contentBounds.min[a]);
    if (excess > 0) {
      // The missing length is shared out by the pivot. With a view of 200, content of 100 and the
      // pivot at the top, min stays and max moves down by 100, so content resting at the top
      // counts as being within its limits.
      contentBounds.min[a] -= excess * pivot[a];
      contentBounds.max[a] += excess * (1 - pivot[a]);
    }
  }
  return true;
}

// Returns the shift that brings the content back to its limits, zero on an axis that is within
// them or not scrollable. A view of 0 to 100 with content from 20 to 220 gives -20. Testing one
// edge per axis is enough because Measure has made the content at least as long as the view.
glm::vec2 ScrollRect::Offset(const Bounds& view, const Bounds& c) const {
  glm::vec2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) {
    return offset;
  }
  const bool allowed[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!allowed[a]) {
      continue;
    }
    if (c.min[a] > view.min[a]) {
      offset[a] = view.min[a] - c.min[a];
    } else if (c.max[a] < view.max[a]) {
      offset[a] = view.max[a] - c.max[a];
    }
  }
  return offset;
}

void ScrollRect::MoveContent(glm::vec2 screenDelta, float scale) {
  if (RectTransform* c = content.Get(); c != nullptr && scale > 0) {
    // The delta is in screen pixels with y down, anchoredPosition in reference pixels with y up,
    // hence the sign change and the division.
    c->anchoredPosition += glm::vec2(screenDelta.x, -screenDelta.y) / scale;
  }
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds view;
  Bounds c;
  float scale = 1;
  if (!Measure(view, c, scale)) {
    return 0;
  }
  const float hidden = (c.max[axis] - c.min[axis]) - (view.max[axis] - view.min[axis]);
  if (hidden <= 0) {
    return 0;
  }
  // With 300 of content in a view of 100, 200 are hidden; content starting 50 before the view
  // gives 0.25, which is 0.75 on the vertical axis. The result is not clamped, so content pulled
  // past an edge reads below 0 or above 1.
  const float scrolled = (view.min[axis] - c.min[axis]) / hidden;  // 0 at the left or top
  return axis == 0 ? scrolled : 1 - scrolled;
}

void ScrollRect::SetNormalizedPosition(int axis, float t) {
  Bounds view;
  Bounds c;
  float scale = 1;
  if (!Measure(view, c, scale) || !std::isfinite(t)) {
    return;
  }
  const float hidden = (c.max[axis] - c.min[axis]) - (view.max[axis] - view.min[axis]);
  if (hidden <= 0) {
    return;
  }
  const float scrolled = axis == 0 ? t : 1 - t;
  glm::vec2 delta{0, 0};
  delta[axis] = (view.min[axis] - scrolled * hidden) - c.min[axis];
  MoveContent(delta, scale);
  _velocity[axis] = 0;
  // Shifting the remembered position by the same amount keeps LateUpdate from taking this jump for
  // drag speed.
  _previousMin[axis] += delta[axis];
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(0, t); }
void ScrollRect::SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(1, t); }

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
  Bounds view;
  Bounds c;
  float scale = 1;
  if (!Measure(view, c, scale)) {
    return;
  }
  _dragging = true;
  _velocity = {0, 0};
  _pointerStart = event.pressPosition;  // the content follows the finger from where it went down
  _contentStart = c.min;
  if (const RectTransform* r = content.Get()) {
    const UiRect cr = r->GetScreenRect();
    // The real corner replaces the one from Measure, which may have been widened to fill the view;
    // OnDrag compares against the real corner too.
    _contentStart = {cr.x, cr.y};
  }
}

void ScrollRect::OnDrag(const PointerEventData& event) {
  Bounds view;
  Bounds c;
  float scale = 1;
  if (!_dragging || !Measure(view, c, scale)) {
    return;
  }
  const UiRect cr = content->GetScreenRect();
  const glm::vec2 current{cr.x, cr.y};
  // The target is worked out from the start of the drag, not from the last event, so the
  // rubber-band reduction below is applied once and does not build up.
  glm::vec2 wanted = _contentStart + (event.position - _pointerStart);
  if (!horizontal) wanted.x = current.x;
  if (!vertical) wanted.y = current.y;
  // Where the content would be, then how far outside its limits that is.
  Bounds moved = c;
  // The widened bounds are shifted by the same movement as the real rectangle, so the limits also
  // hold for content smaller than the view.
  moved.min += wanted - current;
  moved.max += wanted - current;
  const glm::vec2 offset = Offset(view, moved);
  for (int a = 0; a < 2; ++a) {
    if (offset[a] == 0) {
      continue;
    }
    if (movementType == MovementType::Elastic) {
      // Adding the offset alone would put the content on its edge; subtracting the reduced pull
      // leaves it partly beyond. In a view of 200, a pull of 100 past the left edge has offset
      // -100 and ends about 43 past it.
      wanted[a] += offset[a] - RubberDelta(offset[a], view.max[a] - view.min[a]);
    } else if (movementType == MovementType::Clamped) {
      wanted[a] += offset[a];
    }
  }
  MoveContent(wanted - current, scale);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(const PointerEventData& event) {
  Bounds view;
  Bounds c;
  float scale = 1;
  if (!Measure(view, c, scale)) {
    return;
  }
  // A wheel turned away from the player (positive y) shows what is above.
  glm::vec2 delta{-event.delta.x * scrollSensitivity, event.delta.y * scrollSensitivity};
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Bounds moved = c;
  moved.min += delta;
  moved.max += delta;
  // Only clamped content is corrected here. Elastic content may overshoot and is brought back by
  // LateUpdate.
  if (movementType == MovementType::Clamped) {
    delta += Offset(view, moved);
  }
  MoveContent(delta, scale);
}

void ScrollRect::OnDisable() {
  _dragging = false;
  _velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
  const float dt = Time::unscaledDeltaTime();
  Bounds view;
  Bounds c;
  float scale = 1;
  if (dt <= 0 || !Measure(view, c, scale)) {
    return;
  }
  const glm::vec2 offset = Offset(view, c);
  glm::vec2 delta{0, 0};
  if (!_dragging) {
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = _velocity[a];
        const float target = c.min[a] + offset[a];
        // The spring starts from the current velocity, so a glide that crosses the edge carries on
        // smoothly into the return. The lower bound keeps the smoothing time above zero.
        const float next = Mathf::SmoothDamp(c.min[a], target, speed, std::max(elasticity, 1e-4f), dt);
        _velocity[a] = std::fabs(speed) < MIN_SPEED ? 0 : speed;
        // Close enough: land exactly on the edge so the spring settles.
        delta[a] = std::fabs(target - next) < 0.01f ? offset[a] : next - c.min[a];
      } else if (inertia && _velocity[a] != 0) {
        // Raising the rate to the power dt makes the decay independent of the frame rate: at
        // 0.135, a speed of 1000 falls to 135 after one second, whether in one step or many.
        _velocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (std::fabs(_velocity[a]) < MIN_SPEED) {
          _velocity[a] = 0;
        }
        delta[a] = _velocity[a] * dt;
      } else {
        _velocity[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Bounds moved = c;
      moved.min += delta;
      moved.max += delta;
      delta += Offset(view, moved);
    }
    if (delta != glm::vec2(0, 0)) {
      MoveContent(delta, scale);
    }
  } else if (inertia) {
    // The velocity follows the measured movement gradually, by a fifth of the difference at a dt
    // of 0.02 and fully from 0.1 up. Holding the content still before letting go therefore lets
    // the speed die away instead of causing a glide.
    const glm::vec2 frameVelocity = (c.min - _previousMin) / dt;
    _velocity += (frameVelocity - _velocity) * std::min(dt * 10, 1.0f);
  }
  // c was measured before this frame's move, so the delta is added to record where the content now
  // stands.
  _previousMin = c.min + delta;
}

}  // namespace lurk
