#include "game/levels/HospitalLevelManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"

namespace lurk {

// The first frame, once every object of the level has started (the hub knows how often the
// level was played by then).
void HospitalLevelManager::Update() {
  if (_started) return;
  _started = true;
  LevelStart();
}

void HospitalLevelManager::LevelStart() {
  const NetworkStatus status = GameNetworking::CurrentNetworkStatus();
  MaxDigits = GameNetworking::HorrificOnline() ? HORRIFIC_DIGITS : DIGIT_GROUPS;
  if (status == NetworkStatus::OFF) {
    Initialise();
  } else if (status == NetworkStatus::PLAYER_1) {
    if (GameNetworking* link = GameNetworking::Instance.Get()) link->CallWhenPlayer2Connected([this] { Initialise(); });
  }
  // Two-player games have no flashlight; each side removes its own copies.
  if (status != NetworkStatus::OFF)
    for (const Handle<GameObject>& place : flashlightVec)
      if (GameObject* o = place.Get()) o->SetActive(false);
  if (!GameSettings::IsHandheld())
    if (GameObject* button = gameObject().scene().Find("Flashlight Button")) button->SetActive(false);
}

void HospitalLevelManager::Initialise() {
  if (_initialised) return;
  _initialised = true;
  const GenericManager* hub = GenericManager::Instance.Get();
  const bool firstRun = hub && hub->CurrentTimesPlayed == 1;
  SelectDigits();
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF) {
    if (firstRun) CommonUtils::SelectOnlyThisObject(flashlightVec, easyFlashlight.Get());
    else CommonUtils::SelectOnlyOne(flashlightVec);
  }
  SelectInfos();
  if (firstRun) {
    CommonUtils::SelectOnlyThisObject(crowbarsVec, easyCrowbar.Get());
    CommonUtils::SelectOnlyThisObject(keysStairMeat, easyKey.Get());
  } else {
    CommonUtils::SelectOnlyOne(crowbarsVec);
    CommonUtils::SelectOnlyOne(keysStairMeat);
  }
  CommonUtils::SelectOnlyOne(keysCoarpseRoom);
  CommonUtils::SelectOnlyOne(keysFirstFloor);
}

// A Horrific two-player game needs only three figures: three groups keep a paper and the
// others lose all of theirs.
void HospitalLevelManager::SelectDigits() {
  if (!GameNetworking::HorrificOnline()) {
    for (const Places& group : digits) CommonUtils::SelectOnlyOne(group);
    return;
  }
  std::vector<int> drawn;
  while (static_cast<int>(drawn.size()) < MaxDigits) {
    const int n = Random::Range(0, DIGIT_GROUPS);
    if (std::find(drawn.begin(), drawn.end(), n) == drawn.end()) drawn.push_back(n);
  }
  for (int i = 0; i < DIGIT_GROUPS; ++i) {
    const Places& group = digits[static_cast<size_t>(i)];
    if (std::find(drawn.begin(), drawn.end(), i) != drawn.end()) CommonUtils::SelectOnlyOne(group);
    else CommonUtils::SelectOnlyThisObject(group, nullptr);
  }
}

// Four information objects stay, picked at random; a list of four or fewer keeps them all.
void HospitalLevelManager::SelectInfos() {
  std::vector<size_t> removed;
  for (size_t i = 0; i < infosVec.size(); ++i) removed.push_back(i);
  for (int kept = 0; kept < INFO_NUMBER && !removed.empty(); ++kept)
    removed.erase(removed.begin() + Random::Range(0, static_cast<int>(removed.size())));
  std::vector<Handle<GameObject>> off;
  for (size_t i : removed) off.push_back(infosVec[i]);
  CommonUtils::SelectOnlyThisObject(off, nullptr);
}

}  // namespace lurk
