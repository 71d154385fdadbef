#pragma once
// The main menu: its screens (first launch, main menu, quit dialog, the two-player screen),
// the fades and the music cross-fade to a level's tutorial, the community links, and the
// status check that tells the lobby client where to connect and whether this build may still
// play online.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/platform/WebClient.h"

namespace lurk {

class AudioSource;
class CanvasGroup;
class GameObject;
class Label;
class Notification;
class UiController;
struct ServerInfo;

class MainMenuManager : public Behaviour {
 public:
  enum class ServerStatus { AVAILABLE = 0, OUTDATED = 1, MAINTENANCE = 2, NO_INTERNET = 3 };

  static constexpr const char* STATUS_PATH = "/status";
  static constexpr float OFFLINE_CHECK_DELAY = 3;  // seconds between checks while offline
  static constexpr float ONLINE_CHECK_DELAY = 10;
  static constexpr float MENU_INPUT_DELAY = 0.25f;
  static constexpr int COMMUNITY_OFFER_TIMES_PLAYED = 2;
  static constexpr std::chrono::milliseconds STATUS_TIMEOUT{5000};

  // The status service's address from the command line (--status-url); when set it replaces
  // every menu's resourcePublisherAddress.
  static inline std::string StatusAddressOverride;

  Handle<AudioSource> musicAudioSource;
  Handle<AudioSource> musicTutorialAudioSource;
  Handle<CanvasGroup> facebookButtonCanvasGroup;
  Handle<CanvasGroup> exitCanvasGroup;
  Handle<CanvasGroup> exitGameFadeCanvasGroup;
  Handle<CanvasGroup> firstPlayFadeCanvasGroup;
  Handle<CanvasGroup> foregroundCanvasGroup;
  Handle<CanvasGroup> mainMenuCanvasGroup;
  Handle<CanvasGroup> firstTouchCanvasGroup;
  Handle<CanvasGroup> multimodeScreen;
  Handle<Notification> serverOffNotification;
  Handle<Notification> outdatedNotification;
  Handle<Notification> noInternetNotification;
  Handle<UiController> uiController;
  Handle<GameObject> selectMonsterButton;
  // The two-player screen's line that says what the status check found.
  Handle<Label> serverStatusText;
  float exitGameFadeOutSpeed = 1;
  float loadingUpdateSpeed = 0.5f;
  float musicFadeTransitionSpeed = 0.5f;
  // The status service, scheme, host and port ("http://127.0.0.1:7482"); "/status" is added.
  std::string resourcePublisherAddress = "http://127.0.0.1:7482";

  ServerStatus IsServerAvailable = ServerStatus::NO_INTERNET;
  bool AnimatingLoader = false;

  static const char* ServerStatusName(ServerStatus status);
  // The localisation key of the status's message; empty for AVAILABLE.
  static const char* ServerStatusTextKey(ServerStatus status);
  std::string StatusUrl() const;
  // The community links of the last status record read.
  const std::string& youtubeLink() const { return _youtube; }
  const std::string& facebookLink() const { return _facebook; }
  const std::string& twitterLink() const { return _twitter; }

  void ShowServerNotAvailableNotification();
  // The two-player screen's buttons: the notification of the status unless it is AVAILABLE.
  void CheckServerForMultiplayer();
  // Animates "waiting" dots after the label's text while the panel shows.
  Routine AnimateLoader(Handle<Label> label, Handle<CanvasGroup> waitingPanel);

  void DisplayMultiplayerScreen();
  void SimpleBlackout();
  void ExitGame();
  void FadeToTutorialMusic();
  void OpenCommunity();
  void OpenCommunityYouTube();
  void OpenCommunityTwitter();
  void FacebookIncrement();
  void RemoveFacebookButton();
  // The first-launch screen's tap: counts the launch and shows the main menu.
  void LeaveFirstTouchScreen();
  // Toggles the main menu, the foreground and the quit dialog (the Escape key, the dialog's
  // "No").
  void ToggleExitDialog();

  // Resets the global render state the levels change.
  static void FullReset();

  // Reads a status service's answer: the record's links, lobby and relays are used and the
  // status set by the version rule; a bad record sets NO_INTERNET and is reported. A request
  // that got no answer leaves the status as it was.
  void ReadStatusAnswer(const WebResponse& response);

  void Start() override;
  void Update() override;

 private:
  void EnterMainMenu();
  void SetStatus(ServerStatus status);
  void UseStatusRecord(const ServerInfo& info, bool outdated);
  static bool OpenLink(const std::string& link, const char* what);
  Routine StatusCheck();
  Routine LetMenuTakeInput();
  Routine RaiseAlpha(Handle<CanvasGroup> group, bool quitAtEnd);
  Routine MusicCrossFade();

  WebClient _web;
  WebRequest _statusRequest;
  bool _statusAnswered = false;
  bool _statusCheckRunning = false;
  bool _musicFading = false;
  std::string _lastStatusProblem;
  std::string _youtube, _facebook, _twitter;
};

}  // namespace lurk
