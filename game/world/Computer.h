#pragma once
// The card manager computer: it works only at full light. Switched on, it boots, takes the
// access card into its slot and shows the card's four owner facts; each later use while the
// card holds facts it has not validated yet validates them after a loading spinner. When all
// four are validated the card slides out and the fuse box breaks.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace lurk {

class CardInsert;
class FuseBox;
class LightController;
class MeshRenderer;
class SecurityCard;
class TextMesh;

class Computer : public Behaviour {
 public:
  static constexpr const char* SPINNER_SUFFIXES[] = {" /", " -", " \\"};

  // Editor-set.
  Handle<lurk::CardInsert> cardInsert;
  float bootDelay = 2;
  float delayToLoadInfo = 1.5f;
  float loadingTweenDelay = 0.25f;
  float maximumDelay = 6;
  float openAppDelay = 2;
  float showHintDelay = 2;
  float turnOffDelay = 30;
  Handle<lurk::FuseBox> fuseBox;  // the building light's when empty
  Handle<MeshRenderer> backlight;  // the lit screen
  Handle<lurk::LightController> lightController;  // the building's when empty
  Color ledOff = Color::Black();
  Color ledOn{0.1f, 1.2f, 0.2f, 1};
  Handle<MeshRenderer> led;  // the power light
  Handle<lurk::SecurityCard> securityCard;  // the level's card when empty
  Handle<TextMesh> cardManagerLoading, cardManagerMiddle, cardManagerTitle;

  bool Active() const { return _active; }
  bool IsFullBoot() const { return _isFullBoot; }
  bool CardInserted() const { return _cardInserted; }
  bool LoadingShown() const { return _loadingShown; }

  // The hand on the computer.
  void Interact();
  // Scheduled after a use, and when the light drops: off, until the next use boots it.
  void Shutdown();
  void DrawScreen();
  void UpdateCardManager();
  void ShowNeedCardInfoHint();

  void Start() override;

 private:
  void TurnOn();
  void ProcessInsertedCard();
  void ShowStatus();
  void SetLoadingShown(bool shown);
  void StepSpinner();
  void SetText(const Handle<TextMesh>& label, const std::string& text, bool shown);
  Routine SpinnerRoutine();
  Routine ValidationRoutine();
  bool PlayerHasCard() const;

  std::string _translatedCardFoundText, _translatedInsertCardText, _translatedLoadingText, _translatedStatusText,
      _translatedSucessfulValidatedText;
  bool _firstOpenCardManager = true;
  bool _active = false;
  bool _isFullBoot = false;
  bool _cardInserted = false;
  bool _loadingShown = false;
  int _spinnerCounter = 0;
};

}  // namespace lurk
