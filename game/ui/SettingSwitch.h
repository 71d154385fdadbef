#pragma once
// An on/off switch for one stored setting: its knob slides to the "Switch On" or "Switch Off"
// end and its track takes the matching colour. When started it stands at the end the setting
// says; a press flips the setting and slides over. Subclasses name the setting.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class Image;
class RectTransform;

class SettingSwitch : public Behaviour {
 public:
  static constexpr const char* ON_TRANSITION = "Switch On";
  static constexpr const char* OFF_TRANSITION = "Switch Off";
  static constexpr float SLIDE_SPEED = 8;  // of the knob's travel per second

  Handle<RectTransform> knob;
  Handle<Image> track;
  float knobOffX = -20, knobOnX = 20;  // the knob's anchored x at each end
  Color onColor{0.2f, 0.6f, 0.3f, 1};
  Color offColor{0.3f, 0.3f, 0.3f, 1};

  // The end the switch is at or sliding to.
  const char* state() const { return _on ? ON_TRANSITION : OFF_TRANSITION; }

  void AnimateSwitch();
  void Start() override;

 protected:
  virtual bool Setting() const = 0;
  virtual void StoreSetting(bool value) = 0;

 private:
  void JumpToEnd();
  Routine Slide();

  bool _on = false;
  float _travel = 0;  // 0 off end, 1 on end
  RoutineHandle _slide;
};

}  // namespace lurk
