#pragma once
// A two-player game started from the command line, for tests and for players without a second
// device: it waits in the main menu until the status service says the lobby is available,
// then presses the host, join or random screen's start with the given name, as a player would.
// It lives across the level load: with autoplay it seats the survivor's bot on the host and
// the monster player's bot on the second player, and once the run has its result it ends the
// process (after QUIT_DELAY real seconds, so the last messages reach the other side; the host
// also waits, up to HOST_LINGER, for the second player to leave first, so that a result lost
// on a lossy link is sent again while the second player is still there). A join
// that gives up, or services that never become available, end it with status 1.
#include <chrono>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace lurk {

class CommandLineMatch : public Behaviour {
 public:
  enum class Mode { HOST, JOIN, RANDOM };

  static constexpr double SERVICE_TIME_OUT = 20;  // real seconds
  static constexpr double QUIT_DELAY = 1.5;       // real seconds after the result
  static constexpr double HOST_LINGER = 10;       // real seconds after the result, at most

  Mode mode = Mode::HOST;
  std::string name;
  int level = 1;
  bool horrific = false;
  bool autoplay = false;
  std::string autoplayRoute = "any";
  bool quitWhenOver = true;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Routine Begin();
  void SeatBots();
  void Fail(const std::string& message);

  bool _seated = false;
  bool _resultSeen = false;
  std::chrono::steady_clock::time_point _quitAt, _lingerUntil;
  const void* _levelHub = nullptr;
};

}  // namespace lurk
