/*
 * Forces a cabinet's doors open when a collider tagged as the enemy enters the trigger, provided
 * the subclass hook MayBurstOpen agrees.
 */
#include "game/monster/EnemyOpenCabinetTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/net/GameNetworking.h"
#include "game/world/MovableDoor.h"

namespace lurk {

void EnemyOpenCabinetTrigger::Start() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) gameObject().SetActive(false);
}

void EnemyOpenCabinetTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject().CompareTag("Enemy")) return;
  // Any network status but OFF stops here, so a trigger left active in a networked game still
  // opens nothing.
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF || !MayBurstOpen()) return;
  for (const Handle<MovableDoor>& door : doors)
    if (MovableDoor* leaf = door.Get()) leaf->TryOpenForced(true);
}

}  // namespace lurk
