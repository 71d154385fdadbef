#pragma once
// A one-line text field. A click focuses it; typed text then goes to the end of its text, one
// character at a time through the validation (a built-in rule or onValidateInput, which
// returns the character to insert or 0 to drop it) and the character limit. Enter or a press
// elsewhere ends the edit (onEndEdit).
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lurk {

class ComponentRegistry;

class InputField : public Selectable, public PointerClickHandler {
 public:
  enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
  using Validator = std::function<char32_t(const std::string& text, int charIndex, char32_t added)>;

  Handle<Label> textComponent;
  Handle<Label> placeholder;  // shown while the text is empty
  int characterLimit = 0;     // in characters; 0: no limit
  CharacterValidation characterValidation = CharacterValidation::None;
  Validator onValidateInput;  // replaces the built-in rule when set
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return _text; }
  // Sets the text through the same limit and validation as typing, so a stored value cannot
  // bring in characters the field would refuse. Raises onValueChanged on a change.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  // Typing into the field (when focused and interactable).
  void Append(const std::string& utf8);
  void Backspace();
  void Submit();

  bool isFocused() const { return _focused; }
  void ActivateInputField();
  void DeactivateInputField();
  // The field that receives typed text, or null.
  static InputField* Focused();

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& event) override;

  // The built-in rule for one character typed at charIndex: the character to insert or 0.
  static char32_t ValidateCharacter(CharacterValidation rule, const std::u32string& text,
                                    int charIndex, char32_t added);

 private:
  friend void RegisterUiComponents(ComponentRegistry& registry);
  std::string Filter(const std::string& utf8, const std::string& startText) const;
  void Apply(std::string text, bool notify);
  void ShowText();

  std::string _text;
  bool _focused = false;
};

}  // namespace lurk
