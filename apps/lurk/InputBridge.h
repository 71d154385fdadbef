#pragma once
// Hands the frame's window size, mouse, touches and typing from the input module to the UI
// (which wants screen pixels from the top-left; input reports them from the bottom-left) and
// the window size to the renderer.
#include "engine/core/EngineSystem.h"

namespace lurk {

class RenderSystem;
class UiSystem;

class InputBridge : public EngineSystem {
 public:
  InputBridge(UiSystem& ui, RenderSystem& render) : _ui(ui), _render(render) {}
  void OnFrameStart() override;

 private:
  UiSystem& _ui;
  RenderSystem& _render;
  int _width = 0, _height = 0;
};

}  // namespace lurk
