/*
 * Turns time spent holding the button into cut bars. Press and Release switch the hold, with its
 * sound and dust; Update adds up time while it lasts; Finish runs once the total passes
 * completionLength. SetImageEnabled shows the button only to a player with the saw.
 */
#include "game/world/BarCutter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/core/GenericManager.h"
#include "game/items/GlowObject.h"
#include "game/items/TunnelsInventoryMenu.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/net/GameNetworking.h"
#include "game/player/Crouch.h"

namespace lurk {

void BarCutter::Start() {
  // The monster player never saws, and a Horrific two-player game leaves the bars closed. A
  // Horrific preference left over from such a game does not: a one-player run keeps the
  // cutter, or the valve behind the bars could never be reached.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2 || GameNetworking::HorrificOnline()) {
    if (Collider* message = messager.Get()) message->SetEnabled(false);
    gameObject().SetActive(false);
  }
}

void BarCutter::OnPointerDown(const PointerEventData&) { Press(); }
void BarCutter::OnPointerUp(const PointerEventData&) { Release(); }

void BarCutter::Press() {
  if (_cut || _holding) return;
  if (_glowing) RemoveGlow();
  if (AudioSource* saw = audioSource.Get()) saw->Play();
  if (ParticleSystem* dust = particle.Get()) dust->Play();
  Crouch* crouch = playerCrouch.Get();
  // ToggleCrouch flips the stance, so it is called only for a standing player; otherwise it would
  // raise one already crouched.
  if (crouch && crouch->CrouchStatus == Crouch::Status::UP) crouch->ToggleCrouch();
  _holding = true;
}

// The timer is kept, so separate holds add up: with a length of 4, holds of 1.5 s and 2.6 s finish
// the cut.
void BarCutter::Release() {
  if (AudioSource* saw = audioSource.Get()) saw->Stop();
  if (ParticleSystem* dust = particle.Get()) dust->Stop();
  _holding = false;
}

void BarCutter::RemoveGlow() {
  _glowing = false;
  if (GlowObject* glow = barGlow.Get()) glow->RemoveGlow();
}

void BarCutter::SetImageEnabled(bool active) {
  const TunnelsPlayerHand* hand = TunnelsPlayerHand::Current();
  if (Image* image = buttonImage.Get()) image->SetEnabled(active && hand && hand->HoldingSaw);
  // Hiding the button also ends a hold in progress, so sawing cannot go on without it.
  if (!active && _holding) Release();
}

void BarCutter::Update() {
  if (!_holding) return;
  _timer += Time::deltaTime();
  if (_timer > completionLength) Finish();
}

void BarCutter::Finish() {
  _cut = true;
  Release();
  if (TunnelsPlayerHand* hand = TunnelsPlayerHand::Current()) hand->HoldingSaw = false;
  const GenericManager* manager = GenericManager::Instance.Get();
  if (auto* inventory = manager ? dynamic_cast<TunnelsInventoryMenu*>(manager->inventoryMenu.Get()) : nullptr)
    inventory->SetSawIconActive(false);
  if (Rigidbody* bars = body.Get()) {
    // A negative index means no such layer is set, and the bars then keep their own.
    if (manager && manager->LayerIndexFallObject >= 0) bars->gameObject().layer = manager->LayerIndexFallObject;
    // Must come before the impulse, because a kinematic body does not react to forces.
    bars->SetKinematic(false);
    bars->AddForce(force, ForceMode::Impulse);
  }
  if (Image* image = buttonImage.Get()) image->SetEnabled(false);
  gameObject().SetActive(false);
}

}  // namespace lurk
