#pragma once
// The frame-rate drop-down: shows the stored option (a low-end device is not offered the
// first one) and stores a new choice; choosing the first option on a high-end device shows a
// warning. The level applies the choice when it starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Dropdown;
class Notification;

class DropdownFrameRate : public Behaviour {
 public:
  Handle<Dropdown> dropdown;
  Handle<Notification> notification;

  void DropdownValueChanged(Dropdown& changed);

  void Start() override;
};

}  // namespace lurk
