/*
 * Passes one frame's input on to the UI in a fixed order: size, touches, mouse, then typing. The
 * stored height is used to flip y, so the size has to be brought up to date first.
 */
#include "apps/lurk/InputBridge.h"

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

namespace lurk {

void InputBridge::OnFrameStart() {
  const glm::ivec2 size = Input::screenSize();
  // The stored size starts at 0, so the first real size counts as a change; sizes of zero are
  // ignored.
  if (size.x > 0 && size.y > 0 && (size.x != _width || size.y != _height)) {
    _width = size.x;
    _height = size.y;
    _ui.SetScreenSize(_width, _height);
    _render.OnWindowResized(_width, _height);
  }
  const float height = static_cast<float>(_height);
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    // With a height of 720, a touch at y 700 becomes 20.
    const float x = t.position.x, y = height - t.position.y;
    switch (t.phase) {
      case TouchPhase::Began: _ui.PointerDown(t.fingerId, x, y); break;
      case TouchPhase::Moved: _ui.PointerMove(t.fingerId, x, y); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: _ui.PointerUp(t.fingerId, x, y); break;
      case TouchPhase::Stationary: break;
    }
  }
  // When the mouse stands in for a finger it already arrived as touch 0.
  if (!Input::mouseActsAsTouch()) {
    const glm::vec2 m = Input::mousePosition();
    const float x = m.x, y = height - m.y;
    if (Input::GetMouseButtonDown(0)) _ui.PointerDown(PointerEventData::MOUSE_POINTER, x, y);
    else if (Input::GetMouseButton(0)) _ui.PointerMove(PointerEventData::MOUSE_POINTER, x, y);
    // Not an else: a press and release within one frame must send both.
    if (Input::GetMouseButtonUp(0)) _ui.PointerUp(PointerEventData::MOUSE_POINTER, x, y);
    const glm::vec2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) _ui.Scroll(x, y, wheel.x, wheel.y);
  }
  // Typed text goes in before Return, so Submit comes after the characters of the same frame.
  if (!Input::inputString().empty()) _ui.TextInput(Input::inputString());
  if (Input::GetKeyDown(KeyCode::Backspace)) _ui.Backspace();
  if (Input::GetKeyDown(KeyCode::Return)) _ui.Submit();
}

}  // namespace lurk
