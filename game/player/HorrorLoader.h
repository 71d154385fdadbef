#pragma once
// The monster player's horror meter (second player, Horrific mode): when full, it turns the
// small creature into the big monster for as long as the bar takes to drain, then sends it
// back far away in its small form and refills. It also shows the wound button near the
// survivor. Everywhere else it switches itself off.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class Button;
class CanvasGroup;
class GameObject;
class HorrorMeterLink;
class Image;

class HorrorLoader : public Behaviour {
 public:
  static constexpr float IMG_TOP = 140;
  static constexpr float FADE_WAIT = 1;

  // Editor-set.
  Handle<GameObject> twoPlayerLink;  // carries the HorrorMeterLink
  Handle<Button> runButton;
  Handle<Image> loadImg;
  Handle<Image> woundImg;
  float woundImgRadius = 3;
  float reloadSpeed = 10;
  float fadeSpeed = 7;

  bool Dirty = false;

  void Reload();
  bool CanHorror() const { return _canHorror; }
  void QuickReturn();
  float height() const { return _height; }
  void SetHeight(float height);
  // The meter lives only on the second player's instance of a Horrific game.
  static bool MeterWanted();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  HorrorMeterLink* Link() const;
  void SetInteractable(bool value);
  void ShowBar(bool visible);
  Routine ReloadAnimation();
  Routine RunLoaderAnimation();
  Routine QuickReturnRoutine();

  Handle<CanvasGroup> _canvasGroup;
  bool _canHorror = false;
  float _height = IMG_TOP;
};

}  // namespace lurk
