/*
 * Registers the engine's and the game's component types under string names, and writes a JSON
 * snapshot of the running game. InstallGame is the way in: it prepares layers and assets, fills
 * the registry, then gives the ground lookup its two queries and the settings their store.
 * DumpGameState works apart from the registry: it reads the GenericManager and GameSettings
 * instances and the engine's scenes as they are at the time of the call.
 */
#include "game/GameComponents.h"

#include "engine/core/Random.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavComponents.h"
#include "engine/net/NetworkObject.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/bot/BotComponents.h"
#include "game/core/GameLayers.h"
#include "game/core/GeneratedAssets.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/core/NavigationQuery.h"
#include "game/core/Notification.h"
#include "game/core/PanelKeys.h"
#include "game/core/PauseMenu.h"
#include "engine/render/PostProcess.h"
#include "game/core/PostProcessVolume.h"
#include "game/core/ProgressBar.h"
#include "game/core/ResourcePreloader.h"
#include "game/core/UiController.h"
#include "game/death/DeathComponents.h"
#include "game/items/ItemsComponents.h"
#include "game/levels/FarmComponents.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelsComponents.h"
#include "game/monster/MonsterComponents.h"
#include "game/player/GroundTypeLookup.h"
#include "game/player/PlayerComponents.h"
#include "game/lobby/LobbyComponents.h"
#include "game/net/NetComponents.h"
#include "game/ui/AutoLanguageDropdown.h"
#include "game/ui/AutoLanguageMultiText.h"
#include "game/ui/AutoLanguageText.h"
#include "game/ui/AutoLanguageTextWithSuffix.h"
#include "game/ui/AutoTextFormat.h"
#include "game/ui/GUILabelFromText.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/MenuComponents.h"
#include "game/ui/ShowcaseDirector.h"
#include "game/world/WorldComponents.h"

namespace lurk {

// Registers whole groups through their own functions, then the types listed here one by one. An
// entry gives the type a string name and, where needed, a lambda that pairs further strings with
// member pointers. The strings stand apart from the C++ names, so renaming a member leaves its
// string, and whatever is keyed by it, as it was.
void RegisterGameComponents(ComponentRegistry& registry) {
  RegisterNetComponents(registry);
  RegisterLobbyComponents(registry);
  RegisterLevelsComponents(registry);
  RegisterPlayerComponents(registry);
  RegisterMonsterComponents(registry);
  RegisterDeathComponents(registry);
  RegisterMenuComponents(registry);
  RegisterWorldComponents(registry);
  RegisterItemsComponents(registry);
  RegisterFarmComponents(registry);
  RegisterBotComponents(registry);
  registry.Add<GameSettings>("GameSettings", [](FieldSet<GameSettings>& f) {
    f.Field("lowResolutionFactor", &GameSettings::lowResolutionFactor);
    f.Field("midResolutionFactor", &GameSettings::midResolutionFactor);
    f.Field("highResolutionFactor", &GameSettings::highResolutionFactor);
    f.Field("lowQualityFactor", &GameSettings::lowQualityFactor);
  });
  registry.Add<LocalizationManager>("LocalizationManager", [](FieldSet<LocalizationManager>& f) {
    f.Field("russianFont", &LocalizationManager::russianFont);
    f.Field("russianFontMultiply", &LocalizationManager::russianFontMultiply);
  });
  registry.Add<AutoLanguageText>("AutoLanguageText", [](FieldSet<AutoLanguageText>& f) {
    f.Field("textId", &AutoLanguageText::textId).Field("text", &AutoLanguageText::text);
  });
  // Gives AutoLanguageText as a second type and lists only suffix; textId and text are listed in
  // the entry above.
  registry.Add<AutoLanguageTextWithSuffix, AutoLanguageText>(
      "AutoLanguageTextWithSuffix",
      [](FieldSet<AutoLanguageTextWithSuffix>& f) { f.Field("suffix", &AutoLanguageTextWithSuffix::suffix); });
  registry.Add<AutoLanguageMultiText>("AutoLanguageMultiText", [](FieldSet<AutoLanguageMultiText>& f) {
    f.Field("translationKeys", &AutoLanguageMultiText::translationKeys).Field("text", &AutoLanguageMultiText::text);
  });
  registry.Add<AutoLanguageDropdown>("AutoLanguageDropdown", [](FieldSet<AutoLanguageDropdown>& f) {
    f.Field("dropdown", &AutoLanguageDropdown::dropdown).Field("optionsId", &AutoLanguageDropdown::optionsId);
  });
  registry.Add<AutoTextFormat>("AutoTextFormat", [](FieldSet<AutoTextFormat>& f) {
    f.Field("text", &AutoTextFormat::text);
  });
  registry.Add<GUILabelFromText>("GUILabelFromText", [](FieldSet<GUILabelFromText>& f) {
    f.Field("textFile", &GUILabelFromText::textFile).Field("textBackground", &GUILabelFromText::textBackground);
    f.Field("position", &GUILabelFromText::position);
  });
  registry.Add<ShowcaseDirector>("ShowcaseDirector", [](FieldSet<ShowcaseDirector>& f) {
    f.Field("uiController", &ShowcaseDirector::uiController).Field("panel", &ShowcaseDirector::panel);
    f.Field("hintView", &ShowcaseDirector::hintView).Field("hintKey", &ShowcaseDirector::hintKey);
    f.Field("period", &ShowcaseDirector::period);
  });
  // No lambda here: the type is registered by name, with no fields or methods listed.
  registry.Add<UiController>("UiController");
  registry.Add<HintView>("HintView", [](FieldSet<HintView>& f) {
    f.Field("hintView", &HintView::hintView).Field("hintText", &HintView::hintText);
    f.Method("TurnOff", &HintView::TurnOff);
  });
  registry.Add<Notification>("Notification", [](FieldSet<Notification>& f) {
    f.Field("moreTime", &Notification::moreTime);
    f.Field("canvasGroup", &Notification::canvasGroup).Field("parentCanvasGroup", &Notification::parentCanvasGroup);
    // The cast picks the Show that takes no arguments. A bare &Notification::Show would be
    // ambiguous to a template as soon as Show has more than one overload.
    f.Method("Show", static_cast<void (Notification::*)()>(&Notification::Show));
    f.Method("FadeOffNow", &Notification::FadeOffNow);
  });
  registry.Add<PanelKeys>("PanelKeys", [](FieldSet<PanelKeys>& f) {
    f.Field("panel", &PanelKeys::panel).Field("cancelButton", &PanelKeys::cancelButton);
    f.Field("tabMovesFocus", &PanelKeys::tabMovesFocus);
  });
  registry.Add<PauseMenu>("PauseMenu", [](FieldSet<PauseMenu>& f) {
    f.Field("pauseMenu", &PauseMenu::pauseMenu).Field("exitMenu", &PauseMenu::exitMenu);
    f.Field("optionsButton", &PauseMenu::optionsButton).Field("touchControls", &PauseMenu::touchControls);
    f.Field("uiController", &PauseMenu::uiController);
    f.Method("Open", &PauseMenu::Open).Method("Resume", &PauseMenu::Resume);
    f.Method("AskMainMenu", &PauseMenu::AskMainMenu).Method("CancelMainMenu", &PauseMenu::CancelMainMenu);
    f.Method("ConfirmMainMenu", &PauseMenu::ConfirmMainMenu);
  });
  registry.Add<PostProcessVolume>("PostProcessVolume");
  registry.Add<ProgressBar>("ProgressBar", [](FieldSet<ProgressBar>& f) {
    f.Field("blackoutScreen", &ProgressBar::blackoutScreen).Field("progressBar", &ProgressBar::progressBar);
    f.Field("touchText", &ProgressBar::touchText).Field("sandclock", &ProgressBar::sandclock);
    f.Field("firstTutorialDelay", &ProgressBar::firstTutorialDelay).Field("barBackground", &ProgressBar::barBackground);
    f.Field("loadingBar", &ProgressBar::loadingBar).Field("uiController", &ProgressBar::uiController);
    f.Method("LoadScene", &ProgressBar::LoadScene);
  });
  registry.Add<ResourcePreloader>("ResourcePreloader");
  // The field set is put together from several places: four helpers add to the same f, and the
  // lines after them add the rest. A field of this class may therefore be listed in one of those
  // helpers and not here.
  registry.Add<GenericManager>("GenericManager", [](FieldSet<GenericManager>& f) {
    using G = GenericManager;
    AddPlayerHubFields(f);
    AddMonsterHubFields(f);
    AddItemsHubFields(f);
    AddNetHubFields(f);
    f.Field("postProcess", &G::postProcess).Field("postProcess2", &G::postProcess2);
    f.Field("enemies", &G::enemies).Field("secondAvatarTransform", &G::secondAvatarTransform);
    f.Field("networkLinkPrefab", &G::networkLinkPrefab);
    f.Field("uiController", &G::uiController).Field("hintView", &G::hintView).Field("fadeImg", &G::fadeImg);
    f.Field("backButtonGroup", &G::backButtonGroup).Field("loadingScreen", &G::loadingScreen);
    f.Field("touchControlsGroup", &G::touchControlsGroup).Field("winCanvasGroup", &G::winCanvasGroup);
    f.Field("player2BigEnabledIcons", &G::player2BigEnabledIcons);
    f.Field("player2SmallEnabledIcons", &G::player2SmallEnabledIcons);
    f.Field("player2Mouth", &G::player2Mouth).Field("player2BigMouthHeight", &G::player2BigMouthHeight);
    f.Field("player2SmallMouthHeight", &G::player2SmallMouthHeight).Field("runLoader", &G::runLoader);
    f.Field("characterControllerHeightBig", &G::characterControllerHeightBig);
    f.Field("characterControllerHeightSmall", &G::characterControllerHeightSmall);
    f.Field("useFogControl", &G::useFogControl).Field("fogBigMonster", &G::fogBigMonster);
    f.Field("fogSmallMonster", &G::fogSmallMonster);
    f.Field("fadeSpeed", &G::fadeSpeed).Field("initialFadeSpeed", &G::initialFadeSpeed);
    f.Field("skipFirstFadeOut", &G::skipFirstFadeOut).Field("ignoreCongratulations", &G::ignoreCongratulations);
    f.Field("timeToCongratulationsPostAudio", &G::timeToCongratulationsPostAudio);
    f.Method("PlayerWin", &G::PlayerWin).Method("ReloadLevel", &G::ReloadLevel);
    f.Method("BackToMainMenu", &G::BackToMainMenu).Method("ShouldLightNotification", &G::ShouldLightNotification);
    f.Method("ShowHint", &G::ShowHint);
  });
}

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterUiComponents(registry);
  RegisterAudioComponents(registry);
  RegisterRenderComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterNavComponents(registry);
  RegisterAnimComponents(registry);
  RegisterNetworkComponents(registry);
  RegisterTerrainComponents(registry);
}

// Sets the game up in one call: layers and generated assets, then the registry, engine types
// before game types, and last the links used at run time. preferences is passed on by address, so
// it has to live as long as GameSettings may use it.
void InstallGame(ComponentRegistry& registry, Preferences& preferences) {
  GameLayers::DefineGameLayers();
  RegisterGeneratedAssets();
  RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  // Footsteps on the outdoor ground ask the terrain under the feet which ground type dominates.
  GroundTypeLookup::SetTerrainLayerQuery([](const glm::vec3& feet) {
    // Where At finds no terrain the answer is a default TerrainLayer. The lambda captures nothing
    // and looks the terrain up on every call, so it does not hold on to a terrain from an earlier
    // scene.
    const Terrain* ground = Terrain::At(feet);
    return ground ? TerrainLayer{ground->DominantLayerAt(feet), ground->DominantLayerNameAt(feet)} : TerrainLayer{};
  });
  GroundTypeLookup::SetFloorGroundQuery([](const GameObject& floor, const glm::vec3& point) {
    // The level is looked up from the floor object through its parents. A floor for which no
    // LevelBuilder is found gives an empty ground name.
    const LevelBuilder* level = floor.GetComponentInParent<LevelBuilder>();
    return level ? level->GroundAt(point) : std::string();
  });
  GameSettings::SetPreferenceStore(&preferences);
}

namespace {

// Adds the names of the scene's canvas groups that block raycasts, which is what counts as an open
// panel here. first belongs to the caller and is carried from one call to the next, so the second
// scene goes on with a comma: A and B in one scene and C in the other read "A", "B", "C".
void AppendOpenPanels(const Scene& scene, std::string& out, bool& first) {
  for (const CanvasGroup* group : scene.FindObjectsOfType<CanvasGroup>())
    if (group->blocksRaycasts) {
      // EscapeJsonString has to supply the quotes as well, since none are added here.
      out += (first ? "" : ", ") + EscapeJsonString(group->gameObject().name);
      first = false;
    }
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// The distance passed to SamplePosition when DumpGameState asks whether the player is on the mesh.
constexpr float PLAYER_ON_MESH_DISTANCE = 0.3f;

}  // namespace

// Builds one JSON object by appending text. Where the hub, the settings or another object behind a
// value is not there, the code here writes null and keeps the key, so a reader can tell "not
// there" from zero or false.
std::string DumpGameState() {
  const GenericManager* hub = GenericManager::Instance.Get();
  const GameSettings* settings = GameSettings::Instance.Get();
  std::string out = "{";
  // The first key has no comma before it, and later pieces bring their own. Both branches must
  // therefore begin with a bare playerStatus, and they write the same five keys.
  if (hub) {
    out += "\"playerStatus\": " + EscapeJsonString(PlayerStatusName(hub->CurrentPlayerStatus));
    out += ", \"EnemyFollowing\": " + Bool(hub->EnemyFollowing);
    out += ", \"PlayerAlreadyWon\": " + Bool(hub->PlayerAlreadyWon);
    out += ", \"SafeSecondPlayerConnected\": " + Bool(hub->SafeSecondPlayerConnected);
    out += ", \"CurrentTimesPlayed\": " + std::to_string(hub->CurrentTimesPlayed);
  } else {
    out += "\"playerStatus\": null, \"EnemyFollowing\": null, \"PlayerAlreadyWon\": null";
    out += ", \"SafeSecondPlayerConnected\": null, \"CurrentTimesPlayed\": null";
  }
  out += ", \"TimesPlayed\": " + (settings ? std::to_string(settings->TimesPlayed()) : std::string("null"));
  out += ", \"openPanels\": [";
  // Current is reached only once Exists has said yes. The brackets are written outside the test,
  // so without an engine the list is just empty.
  if (Engine::Exists()) {
    bool first = true;
    AppendOpenPanels(Engine::Current().ActiveScene(), out, first);
    AppendOpenPanels(Engine::Current().PersistentScene(), out, first);
  }
  out += "], \"fadeAlpha\": ";
  const Image* fade = hub ? hub->fadeImg.Get() : nullptr;
  // null means no hub, no fade image or a disabled one; an enabled but fully clear image gives
  // 0.000000, as std::to_string writes six decimals.
  out += fade && fade->enabled() ? std::to_string(fade->color.a) : std::string("null");
  out += ", \"hintText\": ";
  const HintView* hint = hub ? hub->hintView.Get() : nullptr;
  // The text counts only while its hintView object is active; a hidden hint is written as null
  // whatever GetText would return.
  out += hint && hint->hintView && hint->hintView->activeSelf() ? EscapeJsonString(hint->GetText()) : "null";
  out += ", \"playerPosition\": ";
  const CharacterController* body = hub ? hub->CharacterController().Get() : nullptr;
  if (body) {
    const glm::vec3 p = body->transform().position();
    out += "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
  } else {
    out += "null";
  }
  // Whether the player stands where the navigation mesh is (after waking up, say).
  out += ", \"playerOnNavMesh\": ";
  const NavigationQuery* navigation = NavigationQuery::Current();
  NavigationHit hit;
  // Three answers are possible: true or false when the mesh was asked, and null when there is no
  // body, no navigation or the body's object is inactive. So false is a real answer from
  // SamplePosition and not a missing one.
  if (body && navigation && body->gameObject().activeInHierarchy())
    out += Bool(navigation->SamplePosition(body->transform().position(), PLAYER_ON_MESH_DISTANCE,
                                           NavigationQuery::ALL_AREAS, hit));
  else
    out += "null";
  // No comma is written between these calls, so a function that adds keys has to start with one
  // and end after a complete value. The same holds for a new call added to the row.
  AppendMonsterState(out);
  AppendDoorState(out);
  AppendItemsState(out);
  AppendFarmState(out);
  AppendHospitalState(out);
  AppendBotState(out);
  AppendNetworkState(out);
  // In the main menu: what its status check found.
  out += ", \"serverStatus\": ";
  // Only the active scene is searched, not the persistent one as for the panels, so the status is
  // null unless the active scene holds the menu.
  const MainMenuManager* menu = Engine::Exists() ? Engine::Current().ActiveScene().FindObjectOfType<MainMenuManager>() : nullptr;
  out += menu ? EscapeJsonString(MainMenuManager::ServerStatusName(menu->IsServerAvailable)) : std::string("null");
  // Where the random generator stands: two runs that drew differently part here first.
  out += ", \"randomState\": \"" + std::to_string(Random::StateFingerprint()) + "\"";
  out += "}";
  return out;
}

}  // namespace lurk
