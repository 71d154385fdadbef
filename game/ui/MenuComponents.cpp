/*
 * Tells the component registry about the menu's components, so that each type can be found by name
 * and its listed fields and methods reached by theirs. Each Add pairs a name with a type and, for
 * most of them, a callback that fills a FieldSet with names and member pointers. No component is
 * created here. The compiler checks the member pointers but not the strings, so renaming a member
 * in C++ breaks the build, while changing a string breaks only whatever looks it up. The function
 * has to run before anything asks for these names.
 */
#include "game/ui/MenuComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/core/PanelKeys.h"
#include "game/core/Notification.h"
#include "game/core/ProgressBar.h"
#include "game/core/UiController.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/AutoScroll.h"
#include "game/ui/ControlsMenu.h"
#include "game/ui/DropdownFrameRate.h"
#include "game/ui/KeyBindingButton.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/MonsterMenuController.h"
#include "game/core/PanelKeys.h"
#include "game/ui/PanelToggle.h"
#include "game/ui/PictureFiles.h"
#include "game/ui/PlayMenuController.h"
#include "game/ui/PrivacyPolicyButton.h"
#include "game/ui/SettingSwitch.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/SpinButton.h"
#include "game/ui/StartStoryTweener.h"
#include "game/ui/SwitchAdvancedGraphics.h"
#include "engine/ui/Slider.h"
#include "game/ui/StickSensitivitySlider.h"
#include "game/ui/SwitchCaptions.h"
#include "game/ui/SwitchHardMode.h"
#include "game/ui/SwitchRumble.h"

namespace lurk {

// Call it once per registry, since a second call would add every name again. The callbacks capture
// nothing, so they do not depend on this function still running when the registry uses them.
void RegisterMenuComponents(ComponentRegistry& registry) {
  // Only the members listed can be reached by name. IsServerAvailable and AnimatingLoader are
  // public too but left out, as they are running state that the class itself changes.
  registry.Add<MainMenuManager>("MainMenuManager", [](FieldSet<MainMenuManager>& f) {
    using M = MainMenuManager;
    // Handles, numbers and strings all go through the same Field call, with the type taken from
    // the member pointer, so changing a member's type in the header also changes what its name
    // stands for here.
    f.Field("musicAudioSource", &M::musicAudioSource).Field("musicTutorialAudioSource", &M::musicTutorialAudioSource);
    f.Field("facebookButtonCanvasGroup", &M::facebookButtonCanvasGroup).Field("exitCanvasGroup", &M::exitCanvasGroup);
    f.Field("exitGameFadeCanvasGroup", &M::exitGameFadeCanvasGroup);
    f.Field("firstPlayFadeCanvasGroup", &M::firstPlayFadeCanvasGroup);
    f.Field("foregroundCanvasGroup", &M::foregroundCanvasGroup).Field("mainMenuCanvasGroup", &M::mainMenuCanvasGroup);
    f.Field("firstTouchCanvasGroup", &M::firstTouchCanvasGroup).Field("multimodeScreen", &M::multimodeScreen);
    f.Field("serverOffNotification", &M::serverOffNotification).Field("outdatedNotification", &M::outdatedNotification);
    f.Field("noInternetNotification", &M::noInternetNotification).Field("uiController", &M::uiController);
    f.Field("selectMonsterButton", &M::selectMonsterButton).Field("serverStatusText", &M::serverStatusText);
    // With the class's default of 0.5 for loadingUpdateSpeed, AnimateLoader changes the dots every
    // half second, and a full round of three steps takes 1.5 seconds.
    f.Field("exitGameFadeOutSpeed", &M::exitGameFadeOutSpeed).Field("loadingUpdateSpeed", &M::loadingUpdateSpeed);
    f.Field("musicFadeTransitionSpeed", &M::musicFadeTransitionSpeed);
    // StatusAddressOverride wins over this field when it is set, so a new value here may then show
    // no effect.
    f.Field("resourcePublisherAddress", &M::resourcePublisherAddress);
    // The methods named in this block take no arguments and return nothing. Those that need
    // arguments, such as AnimateLoader and ReadStatusAnswer, are not offered by name.
    f.Method("ShowServerNotAvailableNotification", &M::ShowServerNotAvailableNotification);
    f.Method("CheckServerForMultiplayer", &M::CheckServerForMultiplayer);
    f.Method("DisplayMultiplayerScreen", &M::DisplayMultiplayerScreen).Method("SimpleBlackout", &M::SimpleBlackout);
    f.Method("ExitGame", &M::ExitGame).Method("FadeToTutorialMusic", &M::FadeToTutorialMusic);
    f.Method("OpenCommunity", &M::OpenCommunity).Method("OpenCommunityYouTube", &M::OpenCommunityYouTube);
    f.Method("OpenCommunityTwitter", &M::OpenCommunityTwitter).Method("FacebookIncrement", &M::FacebookIncrement);
    f.Method("RemoveFacebookButton", &M::RemoveFacebookButton);
    f.Method("LeaveFirstTouchScreen", &M::LeaveFirstTouchScreen).Method("ToggleExitDialog", &M::ToggleExitDialog);
  });
  registry.Add<PlayMenuController>("PlayMenuController", [](FieldSet<PlayMenuController>& f) {
    using P = PlayMenuController;
    // Names such as foregroundCanvasGroup, mainMenuCanvasGroup and uiController also appear for
    // MainMenuManager, but each FieldSet describes one type, so every component holds its own
    // handles and has to be given them separately.
    f.Field("canvasGroup", &P::canvasGroup).Field("foregroundCanvasGroup", &P::foregroundCanvasGroup);
    f.Field("loadingScreenCanvasGroup", &P::loadingScreenCanvasGroup).Field("mainMenuCanvasGroup", &P::mainMenuCanvasGroup);
    f.Field("levelImageLightLevels", &P::levelImageLightLevels).Field("delayToStartGame", &P::delayToStartGame);
    f.Field("bgImage", &P::bgImage).Field("displayImage", &P::displayImage);
    f.Field("mainMenuManager", &P::mainMenuManager).Field("levelOutline", &P::levelOutline);
    f.Field("progressBar", &P::progressBar).Field("levelSprites", &P::levelSprites);
    f.Field("hostButtonText", &P::hostButtonText).Field("levelTitle", &P::levelTitle);
    f.Field("tutorialTitle", &P::tutorialTitle).Field("toggles", &P::toggles);
    f.Field("uiController", &P::uiController).Field("unavailableNotification", &P::unavailableNotification);
    f.Method("PressedPlayButton", &P::PressedPlayButton).Method("LoopSelect", &P::LoopSelect);
    f.Method("Select", &P::Select).Method("FadeEffectToLevelSelected", &P::FadeEffectToLevelSelected);
    f.Method("LoadLevelSelected", &P::LoadLevelSelected);
    f.Method("Remote_FadeEffectToThisSpecificLevel", &P::Remote_FadeEffectToThisSpecificLevel);
  });
  // The short alias lives only inside its callback, so M can mean MonsterMenuController here and
  // MainMenuManager above.
  registry.Add<MonsterMenuController>("MonsterMenuController", [](FieldSet<MonsterMenuController>& f) {
    using M = MonsterMenuController;
    f.Field("toggles", &M::toggles).Field("monstersPanel", &M::monstersPanel).Field("uiController", &M::uiController);
    f.Field("mainMenuCanvasGroup", &M::mainMenuCanvasGroup).Field("foregroundCanvasGroup", &M::foregroundCanvasGroup);
    f.Method("SetMonster", &M::SetMonster).Method("ResetMonster", &M::ResetMonster);
    // TogglePanel here is the method reached through MonsterMenuController, separate from the one
    // MainMenuManager calls on UiController.
    f.Method("SelectMonster", &M::SelectMonster).Method("TogglePanel", &M::TogglePanel);
    f.Method("RestorePreference", &M::RestorePreference);
  });
  registry.Add<PrivacyPolicyButton>("PrivacyPolicyButton", [](FieldSet<PrivacyPolicyButton>& f) {
    // The policy address is a field of the button, unlike the community links, which
    // MainMenuManager takes from the status record and which have no field here.
    f.Field("notification", &PrivacyPolicyButton::notification).Field("policyUrl", &PrivacyPolicyButton::policyUrl);
    f.Method("OnClick", &PrivacyPolicyButton::OnClick);
  });
  // No methods are listed, so nothing can call this component by name; only its two fields are
  // offered.
  registry.Add<DropdownFrameRate>("DropdownFrameRate", [](FieldSet<DropdownFrameRate>& f) {
    f.Field("dropdown", &DropdownFrameRate::dropdown).Field("notification", &DropdownFrameRate::notification);
  });
  // Listen and KeyText take arguments and are not listed. KeyBindingButton calls them directly
  // through its menu handle.
  registry.Add<ControlsMenu>("ControlsMenu", [](FieldSet<ControlsMenu>& f) {
    f.Field("notice", &ControlsMenu::notice).Field("noticeText", &ControlsMenu::noticeText);
    f.Field("panelKeys", &ControlsMenu::panelKeys);
    f.Method("ResetToDefaults", &ControlsMenu::ResetToDefaults);
  });
  registry.Add<KeyBindingButton>("KeyBindingButton", [](FieldSet<KeyBindingButton>& f) {
    // One button shows one binding, so an action such as "Run" needs two objects to show both: one
    // with pad false for the key and one with pad true for the controller button.
    f.Field("action", &KeyBindingButton::action).Field("menu", &KeyBindingButton::menu);
    f.Field("keyText", &KeyBindingButton::keyText).Field("pad", &KeyBindingButton::pad);
    // Needs no arguments, because the button passes its own action and pad on to the menu.
    f.Method("Listen", &KeyBindingButton::Listen);
  });
  registry.Add<SettingSwitch>("SettingSwitch", [](FieldSet<SettingSwitch>& f) {
    f.Field("knob", &SettingSwitch::knob).Field("track", &SettingSwitch::track);
    f.Field("knobOffX", &SettingSwitch::knobOffX).Field("knobOnX", &SettingSwitch::knobOnX);
    f.Field("onColor", &SettingSwitch::onColor).Field("offColor", &SettingSwitch::offColor);
    f.Method("AnimateSwitch", &SettingSwitch::AnimateSwitch);
  });
  // The switches name SettingSwitch as a second type and pass no callback, so they list nothing of
  // their own; a field meant for all of them belongs in the SettingSwitch block.
  registry.Add<SwitchAdvancedGraphics, SettingSwitch>("SwitchAdvancedGraphics");
  registry.Add<SwitchHardMode, SettingSwitch>("SwitchHardMode");
  registry.Add<SwitchRumble, SettingSwitch>("SwitchRumble");
  // Despite standing among the switches, this one is registered without SettingSwitch, unlike
  // SwitchCaptions after it.
  registry.Add<SoundCaptions>("SoundCaptions", [](FieldSet<SoundCaptions>& f) { f.Field("lines", &SoundCaptions::lines); });
  registry.Add<SwitchCaptions, SettingSwitch>("SwitchCaptions");
  registry.Add<StickSensitivitySlider>("StickSensitivitySlider",
                                       [](FieldSet<StickSensitivitySlider>& f) { f.Field("slider", &StickSensitivitySlider::slider); });
  registry.Add<AutoScroll>("AutoScroll", [](FieldSet<AutoScroll>& f) {
    f.Field("defaultValue", &AutoScroll::defaultValue).Field("scrollSpeed", &AutoScroll::scrollSpeed);
    f.Field("scrollRect", &AutoScroll::scrollRect);
    f.Method("ResetOperation", &AutoScroll::ResetOperation);
  });
  registry.Add<SpinButton>("SpinButton", [](FieldSet<SpinButton>& f) { f.Field("img", &SpinButton::img); });
  registry.Add<StartStoryTweener>("StartStoryTweener", [](FieldSet<StartStoryTweener>& f) {
    using S = StartStoryTweener;
    f.Field("button", &S::button).Field("myCanvasGroup", &S::myCanvasGroup).Field("touchControls", &S::touchControls);
    f.Field("timeToDisableText", &S::timeToDisableText).Field("timeToEnableButton", &S::timeToEnableButton);
    f.Field("timeToFade", &S::timeToFade).Field("uiController", &S::uiController);
    f.Method("Skip", &S::Skip);
  });
  registry.Add<PanelToggle>("PanelToggle", [](FieldSet<PanelToggle>& f) {
    f.Field("panels", &PanelToggle::panels).Field("uiController", &PanelToggle::uiController);
    f.Field("showWhileOpen", &PanelToggle::showWhileOpen);
    f.Method("Toggle", &PanelToggle::Toggle);
  });
  // A further menu component needs its own Add in this function and its header included above;
  // without the Add its name is unknown to the registry.
  registry.Add<PictureFiles>("PictureFiles", [](FieldSet<PictureFiles>& f) { f.Field("pictures", &PictureFiles::pictures); });
}

}  // namespace lurk
