#pragma once
// Opens the privacy policy on the second press: the first press shows a notification that
// asks for another one while it is on screen.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Notification;

class PrivacyPolicyButton : public Behaviour {
 public:
  Handle<Notification> notification;
  std::string policyUrl;  // an http or https page

  void OnClick();
};

}  // namespace lurk
