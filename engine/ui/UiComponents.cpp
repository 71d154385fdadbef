/*
 * Binds the names used in scene data to the members and methods of the UI controls. The data model
 * types go in first through RegisterUiModelComponents, then the controls, with Selectable ahead of
 * the controls that name it as their base. A Field entry makes a member loadable, and a Method
 * entry lets a persistent call reach a function by name. The strings are what scene files contain,
 * so renaming one breaks the files that use it, while renaming the C++ member does not.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiModelComponents.h"

namespace lurk {

void RegisterUiComponents(ComponentRegistry& registry) {
  RegisterUiModelComponents(registry);
  registry.Add<RectMask>("RectMask");
  registry.Add<Outline>("Outline", [](FieldSet<Outline>& f) {
    f.Field("effectColor", &Outline::effectColor).Field("effectDistance", &Outline::effectDistance);
    f.Field("useGraphicAlpha", &Outline::useGraphicAlpha);
  });
  // Controls inherit the Selectable fields through the registered base.
  registry.Add<Selectable>("Selectable", [](FieldSet<Selectable>& f) {
    f.Field("interactable", &Selectable::interactable).Field("targetGraphic", &Selectable::targetGraphic);
    f.Field("normalColor", &Selectable::normalColor).Field("pressedColor", &Selectable::pressedColor);
    f.Field("disabledColor", &Selectable::disabledColor);
  });
  // The second type argument is the base link. It is also what IsOfType follows, so a persistent
  // call whose component is "Selectable" can match a Button.
  registry.Add<Button, Selectable>("Button", [](FieldSet<Button>& f) {
    f.Field("onClick", &Button::onClick);
    // Only methods listed this way can be found by FindMethod when an event names them.
    f.Method("Press", &Button::Press);
  });
  registry.Add<Slider, Selectable>("Slider", [](FieldSet<Slider>& f) {
    f.Field("minValue", &Slider::minValue).Field("maxValue", &Slider::maxValue);
    f.Field("wholeNumbers", &Slider::wholeNumbers).Field("direction", &Slider::direction);
    // Bound to the stored member rather than to SetValue, so loading a value does not go through
    // the setter. SetValue is offered separately below, as a method for events.
    f.Field("value", &Slider::_value).Field("fillRect", &Slider::fillRect);
    f.Field("handleRect", &Slider::handleRect).Field("onValueChanged", &Slider::onValueChanged);
    f.Method("SetValue", &Slider::SetValue);
  });
  registry.Add<ToggleGroup>("ToggleGroup", [](FieldSet<ToggleGroup>& f) {
    f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  });
  registry.Add<Toggle, Selectable>("Toggle", [](FieldSet<Toggle>& f) {
    // The stored flag is bound here as well, as with the slider's value.
    f.Field("isOn", &Toggle::_isOn).Field("graphic", &Toggle::graphic).Field("group", &Toggle::group);
    f.Field("onValueChanged", &Toggle::onValueChanged);
  });
  registry.Add<Dropdown, Selectable>("Dropdown", [](FieldSet<Dropdown>& f) {
    f.Field("options", &Dropdown::options).Field("value", &Dropdown::_value);
    f.Field("captionText", &Dropdown::captionText).Field("onValueChanged", &Dropdown::onValueChanged);
    f.Field("itemHeight", &Dropdown::itemHeight).Field("listColor", &Dropdown::listColor);
    f.Field("selectedColor", &Dropdown::selectedColor).Field("itemTextColor", &Dropdown::itemTextColor);
    // Lets an event open or close the list by name, for instance a button's onClick.
    f.Method("Show", &Dropdown::Show).Method("Hide", &Dropdown::Hide);
  });
  registry.Add<InputField, Selectable>("InputField", [](FieldSet<InputField>& f) {
    f.Field("text", &InputField::_text).Field("textComponent", &InputField::textComponent);
    f.Field("placeholder", &InputField::placeholder).Field("characterLimit", &InputField::characterLimit);
    f.Field("characterValidation", &InputField::characterValidation);
    f.Field("onValueChanged", &InputField::onValueChanged).Field("onEndEdit", &InputField::onEndEdit);
    f.Method("ActivateInputField", &InputField::ActivateInputField);
  });
  registry.Add<ScrollRect>("ScrollRect", [](FieldSet<ScrollRect>& f) {
    f.Field("content", &ScrollRect::content).Field("viewport", &ScrollRect::viewport);
    f.Field("horizontal", &ScrollRect::horizontal).Field("vertical", &ScrollRect::vertical);
    f.Field("movementType", &ScrollRect::movementType).Field("elasticity", &ScrollRect::elasticity);
    f.Field("inertia", &ScrollRect::inertia).Field("decelerationRate", &ScrollRect::decelerationRate);
    f.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    f.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    f.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  });
}

}  // namespace lurk
