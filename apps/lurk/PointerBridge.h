#pragma once
// Hands the frame's mouse, touches and typing from the input module to the UI, which wants
// screen pixels from the top-left (input reports them from the bottom-left).
#include "engine/core/EngineSystem.h"

namespace lurk {

class UiSystem;

class PointerBridge : public EngineSystem {
 public:
  explicit PointerBridge(UiSystem& ui) : _ui(ui) {}
  void OnFrameStart() override;

 private:
  UiSystem& _ui;
};

}  // namespace lurk
