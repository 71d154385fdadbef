#pragma once
// The running clock (hh:mm:ss) on a camera-view overlay; it counts only while the overlay
// shows and keeps its value while hidden.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class Label;

class CameraViewAnim : public Behaviour {
 public:
  Handle<CanvasGroup> canvasGroup;
  Handle<Label> counterText;

  static std::string FormatClock(float seconds);
  void Update() override;

 private:
  float _timer = 0;
};

}  // namespace lurk
