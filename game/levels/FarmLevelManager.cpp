/*
 * Sets the level up once, from the first Update: offline at once, on the host only when the second
 * player has connected, and not at all on the joining side, where the component disables itself.
 * Setup splits the localised hints, draws a place and passes it to KeepKey, which sets the hint,
 * the crouch flag and the remaining key from that one number. The bell runs apart from this, by
 * client RPC or a direct call.
 */
#include "game/levels/FarmLevelManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/ui/LocalizationManager.h"
#include "game/world/BellButton.h"

namespace lurk {

FarmLevelManager::FarmLevelManager() : NetworkBehaviour("FarmLevelManager") {
  DeclareClientRpc("PlayBellSoundRPC", NetChannel::Reliable, &FarmLevelManager::PlayBellSoundRPC);
}

// The first frame, once every object of the level has started.
void FarmLevelManager::Update() {
  if (_started) return;
  _started = true;
  LevelStart();
}

void FarmLevelManager::LevelStart() {
  if (!GameSettings::IsHandheld()) {
    const GenericManager* hub = GenericManager::Instance.Get();
    if (Camera* camera = hub ? hub->cam.Get() : nullptr) camera->farClipPlane *= FAR_CLIP_MULTIPLIER;
  }
  switch (GameNetworking::CurrentNetworkStatus()) {
    case NetworkStatus::OFF:
      Initialise();
      break;
    case NetworkStatus::PLAYER_1:
      if (GameNetworking* link = GameNetworking::Instance.Get()) link->CallWhenPlayer2Connected([this] { Initialise(); });
      break;
    case NetworkStatus::PLAYER_2:
      // The host's choices arrive through the synced item disabler.
      SetEnabled(false);
      break;
  }
}

std::vector<std::string> FarmLevelManager::SplitHints(const std::string& text) {
  // Starting with one empty part keeps back() valid, so empty text gives one empty hint and "a||b"
  // gives three, the middle one empty.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '|') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

void FarmLevelManager::Initialise() {
  if (_initialised) return;
  // Set before the work, so a repeated connection callback cannot draw a second place.
  _initialised = true;
  const LocalizationManager* localization = LocalizationManager::Instance.Get();
  const std::optional<std::string> text = localization ? localization->GetLocalizedText(KEY_HINTS_TEXT) : std::nullopt;
  _keyHints = SplitHints(text ? *text : "");
  KeepKey(Random::Range(0, KEY_PLACES));
  CommonUtils::SelectOnlyOne(hammers);
}

void FarmLevelManager::KeepKey(int place) {
  _keyPlace = place;
  // A table short of hints leaves the hint empty rather than naming another place.
  _keyPaperHint = place >= 0 && place < static_cast<int>(_keyHints.size()) ? _keyHints[static_cast<size_t>(place)] : "";
  _keyNeedCrouch = place == 1 || place == 3;
  // The order must match the place numbers and the hints: place 2 keeps stonesKey and uses the
  // third hint.
  const std::array<Handle<GameObject>, KEY_PLACES> keys{wellKey, armchairKey, stonesKey, kitchenKey};
  const GameObject* kept = place >= 0 && place < KEY_PLACES ? keys[static_cast<size_t>(place)].Get() : nullptr;
  CommonUtils::SelectOnlyThisObject(std::vector<Handle<GameObject>>(keys.begin(), keys.end()), kept);
}

void FarmLevelManager::PlayBellSoundSync() {
  // If the send reports failure, the bell still plays on this side.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF || !SendClientRpc("PlayBellSoundRPC")) PlayBellSoundRPC();
}

void FarmLevelManager::PlayBellSoundRPC() {
  const BellButton* bell = bellButton.Get();
  if (AudioSource* source = bell ? bell->audioSource.Get() : nullptr) source->PlayDelayed(bell->delayToBell);
}

}  // namespace lurk
