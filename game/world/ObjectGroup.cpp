#include "game/world/ObjectGroup.h"

#include "engine/core/GameObject.h"
#include "game/core/CommonUtils.h"
#include "game/net/GameNetworking.h"

namespace lurk {

void ObjectGroup::Start() {
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  const bool twoPlayers = role != NetworkStatus::OFF;
  if ((disableOnMultiplayer && GameNetworking::HorrificOnline()) || (disableOnAnyMultiplayer && twoPlayers)) {
    // Both instances remove them from their own scene: nothing to send.
    for (const Handle<GameObject>& object : objects)
      if (GameObject* o = object.Get()) o->SetActive(false);
    return;
  }
  switch (role) {
    case NetworkStatus::OFF: Init(); return;
    case NetworkStatus::PLAYER_1:
      // The wait runs on the link: the group may be gone (level left) by the time it ends.
      if (GameNetworking* link = GameNetworking::Instance.Get())
        link->CallWhenPlayer2Connected([group = Handle<ObjectGroup>(this)] {
          if (ObjectGroup* g = group.Get()) g->Init();
        });
      return;
    case NetworkStatus::PLAYER_2: return;  // the host's choice arrives through the disabler
  }
}

void ObjectGroup::Init() { CommonUtils::SelectOnlyOne(objects); }

}  // namespace lurk
