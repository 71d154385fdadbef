/*
 * Runs the menu's screens and fades, and polls the status service for the state of online play.
 * Start shows the first-touch screen or the main menu, and EnterMainMenu starts the polling loop.
 * StatusCheck sends a request and waits for _statusAnswered, which the response callback sets
 * while Update pumps _web, so the loop advances only as long as Update runs. ReadStatusAnswer
 * checks the record, UseStatusRecord stores its links and passes it to the lobby client, and
 * SetStatus changes the status and its label together. The fades are routines that fetch their
 * handles again after each wait.
 */
#include "game/ui/MainMenuManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Url.h"
#include "engine/render/Shader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/wire/ServerInfo.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/core/UiController.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

namespace {

// Scene objects the Chinese build of the menu does without.
const char* const NON_CHINESE_OBJECTS[] = {"Community Button", "Separation"};

// ParseUrl is the whole test, so what it accepts decides which links are kept.
bool IsHttpLink(const std::string& link) { return ParseUrl(link).has_value(); }

}  // namespace

const char* MainMenuManager::ServerStatusName(ServerStatus status) {
  switch (status) {
    case ServerStatus::AVAILABLE: return "AVAILABLE";
    case ServerStatus::OUTDATED: return "OUTDATED";
    case ServerStatus::MAINTENANCE: return "MAINTENANCE";
    case ServerStatus::NO_INTERNET: return "NO_INTERNET";
  }
  // Reached only by a value outside the enum, such as one cast from an integer, which then counts
  // as offline.
  return "NO_INTERNET";
}

const char* MainMenuManager::ServerStatusTextKey(ServerStatus status) {
  switch (status) {
    // SetStatus takes the empty key to mean no message: it skips the lookup and clears the line.
    case ServerStatus::AVAILABLE: return "";
    case ServerStatus::OUTDATED: return "outdated_server_text";
    case ServerStatus::MAINTENANCE: return "maintenance_text";
    case ServerStatus::NO_INTERNET: return "no_internet_text";
  }
  return "no_internet_text";
}

std::string MainMenuManager::StatusUrl() const {
  // All trailing slashes go before STATUS_PATH adds its own, so a base ending in "//" still gets a
  // single slash before "status".
  std::string base = StatusAddressOverride.empty() ? resourcePublisherAddress : StatusAddressOverride;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + STATUS_PATH;
}

// ---- start and every frame ------------------------------------------------------------

void MainMenuManager::Start() {
  GameSettings* settings = GameSettings::Instance.Get();
  // Without settings the count is 0, which leads to the first-launch screen below.
  const int timesPlayed = settings ? settings->TimesPlayed() : 0;
  if (timesPlayed == COMMUNITY_OFFER_TIMES_PLAYED && !LocalizationManager::IsChinese())
    UiController::ForceStatus(facebookButtonCanvasGroup.Get(), true);
  if (settings) settings->SetUiFpsActive(true);
  // Passing the current status changes no state but fills in the status line, which would
  // otherwise keep the scene's text until the first answer.
  SetStatus(IsServerAvailable);
  // A first launch stops at the touch screen. EnterMainMenu, and with it the status check, waits
  // for LeaveFirstTouchScreen.
  if (timesPlayed == 0) {
    UiController::ForceStatus(mainMenuCanvasGroup.Get(), false);
    UiController::ForceStatus(firstTouchCanvasGroup.Get(), true);
    return;
  }
  EnterMainMenu();
  StartRoutine(LetMenuTakeInput());
}

void MainMenuManager::EnterMainMenu() {
  if (!GameSettings::IsHandheld())
    if (GameObject* button = selectMonsterButton.Get()) button->SetActive(false);
  // StatusCheck loops without end and never clears this flag, so entering the menu again starts no
  // second poller.
  if (!_statusCheckRunning) StartRoutine(StatusCheck());
  if (LocalizationManager::IsChinese())
    for (const char* name : NON_CHINESE_OBJECTS)
      if (GameObject* o = gameObject().scene().Find(name)) o->SetActive(false);
}

Routine MainMenuManager::LetMenuTakeInput() {
  // Update ignores Escape while blocksRaycasts is off, so the delay holds back that key as well as
  // taps.
  co_await Seconds(MENU_INPUT_DELAY);
  if (CanvasGroup* menu = mainMenuCanvasGroup.Get()) menu->blocksRaycasts = true;
}

void MainMenuManager::LeaveFirstTouchScreen() {
  // The panels are toggled, not set, so a call with the touch screen already closed has to stop
  // here; it would also count the launch again.
  if (!firstTouchCanvasGroup || !UiController::IsOpen(*firstTouchCanvasGroup)) return;
  FacebookIncrement();
  if (UiController* ui = uiController.Get()) {
    ui->TogglePanel(firstTouchCanvasGroup.Get());
    ui->TogglePanel(mainMenuCanvasGroup.Get());
  }
  EnterMainMenu();
}

void MainMenuManager::Update() {
  // Has to come before the Escape test, whose early return would otherwise hold up web answers on
  // every frame without the key.
  _web.Pump();
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  if (CanvasGroup* menu = mainMenuCanvasGroup.Get(); menu && menu->blocksRaycasts) ToggleExitDialog();
}

// The same toggles open and close the dialog, so a panel switched on its own elsewhere would come
// out reversed here.
void MainMenuManager::ToggleExitDialog() {
  if (UiController* ui = uiController.Get()) {
    ui->TogglePanel(mainMenuCanvasGroup.Get());
    ui->TogglePanel(foregroundCanvasGroup.Get());
    ui->TogglePanel(exitCanvasGroup.Get());
  }
}

// ---- the status check -------------------------------------------------------------------

Routine MainMenuManager::StatusCheck() {
  _statusCheckRunning = true;
  for (;;) {
    // Cleared before the request is made, so an answer that arrives at once is not wiped and then
    // waited for without end.
    _statusAnswered = false;
    // The answer comes through Update's pump; the flag is a member so a callback that runs
    // after this routine has stopped still writes to live memory.
    _statusRequest = _web.Get(StatusUrl(), [this](const WebResponse& response) {
      _statusAnswered = true;
      ReadStatusAnswer(response);
    }, STATUS_TIMEOUT);
    while (!_statusAnswered) co_await NextFrame();
    // The wait starts at the answer, not at the request. A timeout leaves the status alone, so an
    // AVAILABLE menu asks again after 10 seconds, while a refused record sets NO_INTERNET and is
    // followed up after 3.
    co_await Seconds(IsServerAvailable == ServerStatus::NO_INTERNET ? OFFLINE_CHECK_DELAY : ONLINE_CHECK_DELAY);
  }
}

void MainMenuManager::ReadStatusAnswer(const WebResponse& response) {
  std::string problem;
  if (!response.error.empty()) {
    // No answer: the status stays what it was. Reported once until something changes.
    problem = "status check " + StatusUrl() + ": " + response.error;
    if (problem != _lastStatusProblem) Log::Warning(problem);
    _lastStatusProblem = problem;
    return;
  }
  ServerInfo info;
  // Empty means the version could not be read, which refuses the record; a contained true or false
  // is a valid answer. The test below asks whether there is a value, not whether it is true.
  std::optional<bool> outdated;
  // The first problem found ends the chain, and the order matters: size is checked before parsing,
  // and the version and host are read only from a record that parsed.
  if (response.status < 200 || response.status >= 300) {
    problem = "answered with HTTP status " + std::to_string(response.status);
  } else if (response.body.size() > SERVER_INFO_MAX_BYTES) {
    problem = "the record is larger than " + std::to_string(SERVER_INFO_MAX_BYTES) + " bytes";
  } else if (std::string error; !ServerInfo::CreateFromJSON(response.body, info, error)) {
    problem = error;
  } else if (!(outdated = DynamoDatabase::IsBuildOutdated(info))) {
    problem = "\"version\": \"" + info.version + "\" is not a version number";
  } else if (info.MatchmakerHost().empty()) {
    problem = "\"matchmaker\" names no lobby host";
  }
  if (!problem.empty()) {
    problem = "status record from " + StatusUrl() + " refused: " + problem;
    if (problem != _lastStatusProblem) Log::Error(problem);
    _lastStatusProblem = problem;
    // Unlike a request without an answer, a refused record ends an AVAILABLE status.
    SetStatus(ServerStatus::NO_INTERNET);
    return;
  }
  // Forgetting the last problem lets the same one be reported again if it returns after a good
  // answer.
  _lastStatusProblem.clear();
  UseStatusRecord(info, *outdated);
}

void MainMenuManager::UseStatusRecord(const ServerInfo& info, bool outdated) {
  // Links the browser is not given are dropped one by one; the rest of the record stands.
  auto link = [](const std::string& value, const char* key) {
    // An empty link passes without a warning, since the record just has none; OpenLink reports it
    // if the player asks for it.
    if (value.empty() || IsHttpLink(value)) return value;
    Log::Warning(std::string("status record: \"") + key + "\" is not an http or https link; ignored");
    return std::string();
  };
  _youtube = link(info.youtube, "youtube");
  _facebook = link(info.facebook, "facebook");
  _twitter = link(info.twitter, "twitter");
  // The lobby client gets the record even for an outdated build or during maintenance, and before
  // the status can turn AVAILABLE.
  if (DynamoDatabase* lobby = DynamoDatabase::Instance.Get()) lobby->UseServerInfo(info);
  // OUTDATED outranks MAINTENANCE: when both hold, the player is told about the build.
  SetStatus(outdated ? ServerStatus::OUTDATED : info.maintenance ? ServerStatus::MAINTENANCE : ServerStatus::AVAILABLE);
}

void MainMenuManager::SetStatus(ServerStatus status) {
  if (status != IsServerAvailable) Log::Info(std::string("status service: ") + ServerStatusName(status));
  IsServerAvailable = status;
  Label* line = serverStatusText.Get();
  if (!line) return;
  const std::string key = ServerStatusTextKey(status);
  std::optional<std::string> text;
  if (!key.empty() && LocalizationManager::Instance) text = LocalizationManager::Instance->GetLocalizedText(key);
  // Without a key, a manager or a translation the line goes blank instead of keeping the previous
  // status's message.
  line->text = text.value_or("");
}

void MainMenuManager::ShowServerNotAvailableNotification() {
  // The last branch would also take AVAILABLE, so callers check for that first, as
  // CheckServerForMultiplayer does.
  Notification* n = IsServerAvailable == ServerStatus::MAINTENANCE ? serverOffNotification.Get()
                    : IsServerAvailable == ServerStatus::OUTDATED  ? outdatedNotification.Get()
                                                                   : noInternetNotification.Get();
  if (n) n->Show();
}

void MainMenuManager::CheckServerForMultiplayer() {
  if (IsServerAvailable != ServerStatus::AVAILABLE) ShowServerNotAvailableNotification();
}

// ---- screens, fades and music -------------------------------------------------------------

void MainMenuManager::DisplayMultiplayerScreen() {
  if (UiController* ui = uiController.Get()) {
    ui->TogglePanel(mainMenuCanvasGroup.Get());
    ui->TogglePanel(foregroundCanvasGroup.Get());
    ui->TogglePanel(multimodeScreen.Get());
  }
}

void MainMenuManager::SimpleBlackout() {
  if (CanvasGroup* fade = firstPlayFadeCanvasGroup.Get()) {
    // Input is cut off at once, while the fade may still be clear, so nothing behind it can be
    // pressed as it rises.
    fade->blocksRaycasts = true;
    StartRoutine(RaiseAlpha(firstPlayFadeCanvasGroup, false));
  }
}

void MainMenuManager::ExitGame() {
  if (CanvasGroup* fade = firstPlayFadeCanvasGroup.Get()) fade->blocksRaycasts = true;
  StartRoutine(RaiseAlpha(exitGameFadeCanvasGroup, true));
}

Routine MainMenuManager::RaiseAlpha(Handle<CanvasGroup> group, bool quitAtEnd) {
  // The group is fetched again each frame because it may be destroyed during the wait. That ends
  // the loop early, and a requested quit still goes ahead.
  while (CanvasGroup* g = group.Get()) {
    if (g->alpha >= 1) break;
    g->alpha = CommonUtils::LinearApproximationUp(g->alpha, 1, exitGameFadeOutSpeed);
    co_await NextFrame();
  }
  if (quitAtEnd) Engine::Current().RequestQuit();
}

void MainMenuManager::FadeToTutorialMusic() {
  // The flag is never cleared, so the cross-fade runs once per menu object; a repeat would drop
  // the tutorial music back to silence.
  if (_musicFading) return;
  if (AudioSource* tutorial = musicTutorialAudioSource.Get()) {
    tutorial->volume = 0;
    tutorial->Play();
  }
  _musicFading = true;
  StartRoutine(MusicCrossFade());
}

Routine MainMenuManager::MusicCrossFade() {
  for (;;) {
    AudioSource* tutorial = musicTutorialAudioSource.Get();
    AudioSource* menu = musicAudioSource.Get();
    // A missing source counts as finished, so the other one can fade alone and the loop still
    // ends.
    const bool tutorialUp = !tutorial || tutorial->volume >= 1;
    const bool menuDown = !menu || menu->volume <= 0;
    if (tutorialUp && menuDown) break;
    if (tutorial) tutorial->volume = CommonUtils::LinearApproximationUp(tutorial->volume, 1, musicFadeTransitionSpeed);
    if (menu) menu->volume = CommonUtils::LinearApproximationDown(menu->volume, 0, musicFadeTransitionSpeed);
    co_await NextFrame();
  }
  if (AudioSource* menu = musicAudioSource.Get()) menu->Stop();
}

Routine MainMenuManager::AnimateLoader(Handle<Label> label, Handle<CanvasGroup> waitingPanel) {
  AnimatingLoader = true;
  co_await NextFrame();
  // The text is kept without dots, so the steps replace one another ("Wait.", "Wait..", "Wait...",
  // "Wait.") instead of piling up. Anything else written to the label meanwhile is overwritten.
  const std::string text = label ? label->text : std::string();
  static const char* const DOTS[] = {".", "..", "..."};
  for (int step = 0; waitingPanel && waitingPanel->alpha > 0; step = (step + 1) % 3) {
    if (Label* l = label.Get()) l->text = text + DOTS[step];
    co_await Seconds(loadingUpdateSpeed);
  }
  if (Label* l = label.Get()) l->text = text;
  AnimatingLoader = false;
}

// ---- community and links ------------------------------------------------------------------

bool MainMenuManager::OpenLink(const std::string& link, const char* what) {
  // The links stay empty until a status record has been accepted, so an early click ends here.
  if (link.empty()) {
    Log::Warning(std::string("no ") + what + " link: the status service has not sent one");
    return false;
  }
  return OpenUrl(link);
}

void MainMenuManager::OpenCommunity() { OpenLink(_facebook, "Facebook"); }
void MainMenuManager::OpenCommunityYouTube() { OpenLink(_youtube, "YouTube"); }
void MainMenuManager::OpenCommunityTwitter() { OpenLink(_twitter, "Twitter"); }

void MainMenuManager::FacebookIncrement() {
  if (GameSettings* settings = GameSettings::Instance.Get()) settings->NotFirstTime();
}

void MainMenuManager::RemoveFacebookButton() {
  CanvasGroup* button = facebookButtonCanvasGroup.Get();
  // Only a fully shown button is toggled, because toggling a hidden one would bring it back.
  if (button && button->alpha >= 1)
    if (UiController* ui = uiController.Get()) ui->TogglePanel(button);
}

void MainMenuManager::FullReset() {
  // These settings are global, not tied to a scene, so what a level leaves in them would carry
  // over into later drawing.
  Shader::SetGlobalFloat("_EmissionMult", 1);
  Shader::SetGlobalFloat("_EmissionSum", 1);
  Shader::SetGlobalVector("_LighterPosition", glm::vec4(0));
  Shader::SetGlobalColor("_LighterColor", Color::Black());
  Shader::DisableKeyword("LIGHTER_ON");
  Shader::DisableKeyword("MIN_LIGHT_ON");
  Shader::DisableKeyword("GLOW_ON");
}

}  // namespace lurk
