#pragma once
// The tunnels' train for both players of a two-player game: the countdown after the call
// (from the telephone, or at the start of a Horrific game), the train's arrival on every
// device, the end door's unlocking on every device, and the closing cut-scene on the second
// player's device once the survivor has boarded. Alone, the end door opens here at once
// and the tunnels' hand runs the countdown and the arrival itself.
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class CanvasGroup;
class Label;
class TunnelsLevelManager;
class TunnelsPlayerHand;

class Remote_Train : public NetworkBehaviour {
 public:
  static constexpr float TRAIN_DELAY = 400;  // seconds of a Horrific game's countdown

  // Editor-set.
  Handle<TunnelsPlayerHand> tunnelsPlayerHand;
  Handle<TunnelsLevelManager> tunnelsLevelManager;
  Handle<CanvasGroup> trainArrivalCanvasGroup;
  Handle<Label> trainArrival;

  Remote_Train();

  void CallTrain(float delay);
  void CoolEndDoorAnimation();
  // Host of a two-player game.
  void SendCutscene();

  void Start() override;
  void Update() override;

 private:
  void RunAnimationsRPC();
  void RunTrainAnimationsRPC();
  void RunCutsceneRPC();
  void TogglePanel();

  float _remaining = 0;
  bool _counting = false;
};

}  // namespace lurk
