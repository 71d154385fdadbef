/*
 * Tells a first press from a confirming one by the notification's own Showing() state and stores
 * nothing itself.
 */
#include "game/ui/PrivacyPolicyButton.h"

#include "engine/platform/OpenUrl.h"
#include "game/core/Notification.h"

namespace lurk {

void PrivacyPolicyButton::OnClick() {
  Notification* n = notification.Get();
  if (n && n->Showing()) {
    OpenUrl(policyUrl);
    return;
  }
  if (n) n->Show();
}

}  // namespace lurk
