#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"

namespace lurk {

float Canvas::ScaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler != nullptr && scaler->enabled() ? scaler->ComputeScale(_screenSize) : 1.0f;
}

UiRect Canvas::ScreenRect() const { return UiRect{0, 0, _screenSize.x, _screenSize.y}; }

const Canvas* Canvas::RootOf(const GameObject& object) {
  const Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
      root = c;
    }
  }
  return root;
}

// A canvas is listed once while enabled; the destructor also covers objects freed without
// being disabled first (an engine shutting down).
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnEnable() {
  if (std::find(_live.begin(), _live.end(), this) == _live.end()) {
    _live.push_back(this);
  }
}

void Canvas::OnDisable() { _live.erase(std::remove(_live.begin(), _live.end(), this), _live.end()); }

void Canvas::SetScreenSize(glm::vec2 size) {
  _screenSize = {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
}

}  // namespace lurk
