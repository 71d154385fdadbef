/*
 * Holds the text of a one-line field and tracks which field has the keyboard. Typed and assigned
 * text passes through Filter, which decodes UTF-8 and admits one character at a time, then Apply
 * stores it, updates the labels and notifies. Focus is kept both as a flag on the field and as one
 * file-wide handle, which the activate and deactivate methods change together.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Utf8.h"

namespace lurk {

namespace {

Handle<InputField> focusedField;

bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
char32_t AsciiUpper(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }
char32_t AsciiLower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }
// From 0xC0 upward everything counts as a letter except the multiplication and division signs, so
// accented and Chinese characters pass the Name rule.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

}  // namespace

char32_t InputField::ValidateCharacter(CharacterValidation rule, const std::u32string& text,
                                       int charIndex, char32_t c) {
  const bool atStart = charIndex == 0;
  switch (rule) {
    case CharacterValidation::None:
      return c < 0x20 || c == 0x7F ? 0 : c;
    case CharacterValidation::Integer:
      if (IsDigit(c)) return c;
      // A minus is accepted just once and at index 0, so "-1-2" filters to "-12".
      return c == U'-' && atStart && text.find(U'-') == std::u32string::npos ? c : 0;
    case CharacterValidation::Decimal:
      if (IsDigit(c)) return c;
      if (c == U'.' && text.find(U'.') == std::u32string::npos) return c;
      return c == U'-' && atStart && text.find(U'-') == std::u32string::npos ? c : 0;
    case CharacterValidation::Alphanumeric:
      return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case CharacterValidation::Name: {
      // The start counts as following a space, which capitalises the first letter and drops a
      // leading space or apostrophe: "mARY ann" becomes "Mary Ann". Case changes affect ASCII
      // letters alone.
      const char32_t previous = charIndex > 0 ? text[static_cast<std::size_t>(charIndex) - 1] : U' ';
      if (IsLetter(c)) {
        return previous == U' ' ? AsciiUpper(c) : AsciiLower(c);
      }
      if (c == U' ' || c == U'\'') {
        return previous != U' ' && previous != U'\'' ? c : 0;
      }
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(c) || IsDigit(c)) return c;
      if (c == U'@') return text.find(U'@') == std::u32string::npos ? c : 0;
      static const std::u32string allowed = U"!#$%&'*+-/=?^_`{|}~";
      if (allowed.find(c) != std::u32string::npos) return c;
      if (c == U'.') {
        // A dot needs a preceding character that is not a dot, so ".a..b" becomes "a.b".
        const char32_t previous = charIndex > 0 ? text[static_cast<std::size_t>(charIndex) - 1] : 0;
        return previous != 0 && previous != U'.' ? c : 0;
      }
      return 0;
    }
  }
  return 0;
}

std::string InputField::Filter(const std::string& utf8, const std::string& startText) const {
  // startText is taken as it stands; only the added characters are checked, each against the text
  // accepted so far.
  std::u32string text = DecodeUtf8(startText);
  for (char32_t c : DecodeUtf8(utf8)) {
    // Counts code points, not bytes. Reaching the limit drops the rest of the input, and a start
    // text already at the limit comes back unchanged.
    if (characterLimit > 0 && static_cast<int>(text.size()) >= characterLimit) {
      break;
    }
    if (c < 0x20 || c == 0x7F) {
      continue;  // control characters (line breaks included) never enter a one-line field
    }
    const int index = static_cast<int>(text.size());
    const char32_t accepted = onValidateInput ? onValidateInput(EncodeUtf8(text), index, c)
                                              : ValidateCharacter(characterValidation, text, index, c);
    if (accepted != 0) {
      text.push_back(accepted);
    }
  }
  return EncodeUtf8(text);
}

void InputField::SetText(const std::string& text) { Apply(Filter(text, ""), true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Apply(Filter(text, ""), false); }

void InputField::Apply(std::string text, bool notify) {
  const bool changed = text != _text;
  // Stored and shown before the event, so listeners read the new value through text().
  _text = std::move(text);
  ShowText();
  if (changed && notify) {
    onValueChanged.Invoke(_text);
  }
}

void InputField::Append(const std::string& utf8) {
  if (_focused && IsInteractable()) {
    Apply(Filter(utf8, _text), true);
  }
}

void InputField::Backspace() {
  if (!_focused || !IsInteractable() || _text.empty()) {
    return;
  }
  std::u32string text = DecodeUtf8(_text);
  // Works on decoded text so that a whole code point goes, not one byte of a multi-byte sequence.
  // The shorter text is applied without validating it again.
  text.pop_back();
  Apply(EncodeUtf8(text), true);
}

void InputField::Submit() {
  if (_focused) {
    DeactivateInputField();
  }
}

InputField* InputField::Focused() { return focusedField.Get(); }

void InputField::ActivateInputField() {
  if (!IsInteractable()) {
    return;
  }
  // The other field ends its edit first, so its onEndEdit runs before this one takes the focus.
  if (InputField* other = Focused(); other != nullptr && other != this) {
    other->DeactivateInputField();
  }
  _focused = true;
  focusedField = Handle<InputField>(this);
}

void InputField::DeactivateInputField() {
  if (!_focused) {
    return;
  }
  // Cleared before onEndEdit, so a listener that deactivates this field again returns early and
  // the event is not raised twice.
  _focused = false;
  if (focusedField.Get() == this) {
    focusedField.Reset();
  }
  onEndEdit.Invoke(_text);
}

void InputField::Awake() {
  Selectable::Awake();
  // The initial text is filtered like typed text, but no change event is raised.
  _text = Filter(_text, "");
  ShowText();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Disabling a focused field ends its edit, so onEndEdit fires here too.
  DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::ShowText() {
  if (Label* label = textComponent.Get()) {
    label->text = _text;
  }
  if (Label* hint = placeholder.Get()) {
    // The hint is enabled exactly while the text is empty.
    hint->SetEnabled(_text.empty());
  }
}

}  // namespace lurk
