// Reading a binding table from a file (kept apart so the table itself needs no JSON).
#include "engine/input/InputBindings.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include "engine/core/Json.h"

namespace lurk {
namespace {

// Checks parsed JSON and copies it into bindings. Each check returns false once it has written its
// message, so calls can be chained with && and the first problem is the one reported. It holds
// references, so the label and the error string must outlive it.
struct Reader {
  const std::string& file;
  std::string& error;

  // The result is false in every case, which lets a caller report and leave in one return
  // statement.
  bool Fail(const JsonValue& at, const std::string& message) {
    error = file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
            message;
    return false;
  }

  // Refuses unknown members, so a misspelt "gravty" is an error instead of silently leaving the
  // default gravity. The reported position is that of the member's value.
  bool OnlyKeys(const JsonValue& object, std::initializer_list<const char*> allowed) {
    for (const auto& [key, value] : object.members) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) return Fail(value, "unknown key \"" + key + "\"");
    }
    return true;
  }

  bool Name(const JsonValue& entry, std::string& out) {
    const JsonValue* name = entry.Find("name");
    if (!name) return Fail(entry, "missing \"name\"");
    if (!name->IsString() || name->string.empty()) return Fail(*name, "expected a name");
    out = name->string;
    return true;
  }

  // A missing list is accepted and leaves the vector as it was. Keys found before a bad item stay
  // in the vector, which does no harm because Parse drops the whole entry on failure.
  bool Keys(const JsonValue* list, std::vector<KeyCode>& out) {
    if (!list) return true;
    if (!list->IsArray()) return Fail(*list, "expected an array of key names");
    for (const JsonValue& item : list->items) {
      // The string is looked up only for string items; other kinds become nullopt and share the
      // error below.
      const auto key = item.IsString() ? KeyCodeFromName(item.string) : std::nullopt;
      if (!key) return Fail(item, "expected a key name such as \"W\" or \"LeftShift\"");
      out.push_back(*key);
    }
    return true;
  }

  // A missing value keeps what the field already holds, so the defaults of AxisBinding apply to
  // whatever the file leaves out.
  bool Number(const JsonValue* value, float& out) {
    if (!value) return true;
    if (!value->IsNumber() || !std::isfinite(value->number) || value->number < 0) {
      return Fail(*value, "expected a number of at least 0");
    }
    out = static_cast<float>(value->number);
    return true;
  }

  bool Axis(const JsonValue& entry, AxisBinding& axis) {
    if (!entry.IsObject()) return Fail(entry, "expected an axis object");
    if (!OnlyKeys(entry, {"name", "source", "positive", "negative", "sensitivity", "gravity",
                          "snap", "scale", "padStick", "deadZone"}) ||
        !Name(entry, axis.name)) {
      return false;
    }
    if (const JsonValue* source = entry.Find("source")) {
      // A value that is not a string matches none of the names below and so ends in the error
      // branch.
      const std::string s = source->IsString() ? source->string : "";
      if (s == "Keys") {
        axis.source = AxisSource::Keys;
      } else if (s == "MouseX") {
        axis.source = AxisSource::MouseX;
      } else if (s == "MouseY") {
        axis.source = AxisSource::MouseY;
      } else if (s == "MouseWheel") {
        axis.source = AxisSource::MouseWheel;
      } else if (s == "Pad") {
        axis.source = AxisSource::Pad;
      } else {
        return Fail(*source, "expected \"Keys\", \"MouseX\", \"MouseY\", \"MouseWheel\" or \"Pad\"");
      }
    }
    // To have no stick, a file leaves this out and the field stays -1; a written -1 is refused.
    if (const JsonValue* stick = entry.Find("padStick")) {
      if (!stick->IsNumber() || stick->number != static_cast<int>(stick->number) || stick->number < 0 ||
          stick->number >= PAD_STICK_AXES)
        return Fail(*stick, "expected a stick axis from 0 to 3");
      axis.padStick = static_cast<int>(stick->number);
    }
    if (const JsonValue* snap = entry.Find("snap")) {
      if (!snap->IsBool()) return Fail(*snap, "expected true or false");
      axis.snap = snap->boolean;
    }
    // The dead zone is tested after Number has stored it. The default of 0.2 passes, so a value of
    // 1 or more must have come from the file, and Find cannot return null in the failing branch.
    return Keys(entry.Find("positive"), axis.positive) &&
           Keys(entry.Find("negative"), axis.negative) &&
           Number(entry.Find("sensitivity"), axis.sensitivity) &&
           Number(entry.Find("gravity"), axis.gravity) && Number(entry.Find("scale"), axis.scale) &&
           Number(entry.Find("deadZone"), axis.deadZone) &&
           (axis.deadZone < 1 || Fail(*entry.Find("deadZone"), "expected a dead zone below 1"));
  }

  // "keys" may be missing: such a button can still be pressed by ButtonDown events.
  bool Button(const JsonValue& entry, ButtonBinding& button) {
    if (!entry.IsObject()) return Fail(entry, "expected a button object");
    return OnlyKeys(entry, {"name", "keys"}) && Name(entry, button.name) &&
           Keys(entry.Find("keys"), button.keys);
  }
};

}  // namespace

// Everything is read into a local table that replaces the output only at the very end, which keeps
// the caller's table intact on failure. The local table starts empty, not from Defaults(), so a
// file must list every axis and button it wants; both sections are optional, and an empty object
// gives an empty table.
bool InputBindings::Parse(const std::string& text, const std::string& fileLabel,
                          InputBindings& out, std::string& error) {
  JsonValue doc;
  JsonError je;
  // After a syntax error there is no value to point at, so the position comes from the parser's
  // error instead of Reader::Fail.
  if (!ParseJson(text, doc, je)) {
    error = fileLabel + ":" + std::to_string(je.line) + ":" + std::to_string(je.column) + ": " +
            je.message;
    return false;
  }
  Reader r{fileLabel, error};
  if (!doc.IsObject()) {
    return r.Fail(doc, "expected an object with \"axes\" and \"buttons\"");
  }
  if (!r.OnlyKeys(doc, {"axes", "buttons"})) return false;
  InputBindings result;
  if (const JsonValue* axes = doc.Find("axes")) {
    if (!axes->IsArray()) return r.Fail(*axes, "expected an array of axes");
    for (const JsonValue& entry : axes->items) {
      AxisBinding axis;
      axis.scale = 0.1f;
      if (!r.Axis(entry, axis)) return false;
      // Lookups return the first match, so a second axis with the same name could not be reached.
      // Axes and buttons are checked separately, and one name may appear in both.
      if (result.FindAxis(axis.name) >= 0) {
        return r.Fail(entry, "axis \"" + axis.name + "\" is bound twice");
      }
      result.axes.push_back(std::move(axis));
    }
  }
  if (const JsonValue* buttons = doc.Find("buttons")) {
    if (!buttons->IsArray()) return r.Fail(*buttons, "expected an array of buttons");
    for (const JsonValue& entry : buttons->items) {
      ButtonBinding button;
      if (!r.Button(entry, button)) return false;
      if (result.FindButton(button.name) >= 0) {
        return r.Fail(entry, "button \"" + button.name + "\" is bound twice");
      }
      result.buttons.push_back(std::move(button));
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace lurk
