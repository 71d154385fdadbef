#include "game/world/ObjectGroup.h"

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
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

void ObjectGroup::Init() {
  if (objects.empty()) return;
  // A scene detail must not shift the level's own random draws (where the keys lie, what the
  // monster does): the pick reads the generator's state without drawing from it, mixed with
  // the group's name so that groups deciding on the same frame differ.
  const std::uint64_t mixed = Random::StateFingerprint() ^ std::hash<std::string>{}(gameObject().name);
  CommonUtils::SelectOnlyThisObject(objects, objects[mixed % objects.size()].Get());
}

}  // namespace lurk
