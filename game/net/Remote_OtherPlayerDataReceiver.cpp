/*
 * Registers three replicated values by name and gives each a check that returns true to take a
 * value, or counts the refusal and returns false.
 */
#include "game/net/Remote_OtherPlayerDataReceiver.h"

#include "game/net/NetChecks.h"
#include "game/net/NetRefusals.h"

namespace lurk {

namespace {

bool LookAngle(const float& angle) {
  // Both ends count as valid: 0 and 360 pass, -0.5 does not.
  if (NetChecks::Finite(angle) && angle >= 0 && angle <= 360) return true;
  NetRefusals::Count("look angle not finite or outside 0..360");
  return false;
}

}  // namespace

Remote_OtherPlayerDataReceiver::Remote_OtherPlayerDataReceiver() : NetworkBehaviour("Remote_OtherPlayerDataReceiver") {
  DeclareVariable("yawPlayer1", yawPlayer1);
  DeclareVariable("yawPlayer2", yawPlayer2);
  DeclareVariable("mouthClipIndexPlayer2", mouthClipIndexPlayer2);
  yawPlayer1.Accept = LookAngle;
  yawPlayer2.Accept = LookAngle;
  // The count is read at each check, so a value set after construction applies.
  mouthClipIndexPlayer2.Accept = [this](const int32_t& index) {
    if (NetChecks::Index(index, static_cast<size_t>(mouthClipCount))) return true;
    NetRefusals::Count("bite clip index past the clip list", std::to_string(index));
    return false;
  };
}

}  // namespace lurk
