/*
 * Builds the default control table and finds entries by name. Both lookups scan in order, compare
 * the exact, case-sensitive name and return a position; with the defaults, FindButton("Run") gives
 * 3. InputState keeps its arrays parallel to these tables, so a position holds only while the
 * order stays the same.
 */
#include "engine/input/InputBindings.h"

namespace lurk {

InputBindings InputBindings::Defaults() {
  InputBindings b;
  // Values follow the field order of AxisBinding. The scale of 0 has no effect on a Keys axis,
  // because InputState multiplies by scale only for mouse and Pad sources.
  b.axes.push_back({"Horizontal", AxisSource::Keys, {KeyCode::D, KeyCode::RightArrow},
                    {KeyCode::A, KeyCode::LeftArrow}, 3, 3, true, 0, static_cast<int>(PadStick::LeftX)});
  b.axes.push_back({"Vertical", AxisSource::Keys, {KeyCode::W, KeyCode::UpArrow},
                    {KeyCode::S, KeyCode::DownArrow}, 3, 3, true, 0, static_cast<int>(PadStick::LeftY)});
  // With scale 0.1, a movement of 10 pixels in a frame reads as 1. padStick keeps its default of
  // -1, so no stick adds to it.
  b.axes.push_back({"Mouse X", AxisSource::MouseX, {}, {}, 0, 0, false, 0.1f});
  b.axes.push_back({"Mouse Y", AxisSource::MouseY, {}, {}, 0, 0, false, 0.1f});
  b.axes.push_back({"Mouse ScrollWheel", AxisSource::MouseWheel, {}, {}, 0, 0, false, 0.1f});
  b.axes.push_back({"Look X", AxisSource::Pad, {}, {}, 0, 0, false, 1, static_cast<int>(PadStick::RightX)});
  b.axes.push_back({"Look Y", AxisSource::Pad, {}, {}, 0, 0, false, 1, static_cast<int>(PadStick::RightY)});
  b.buttons.push_back({"Cancel", {KeyCode::Escape, KeyCode::PadStart, KeyCode::PadBack}});
  b.buttons.push_back({"Inventory", {KeyCode::E, KeyCode::Tab, KeyCode::PadY}});
  b.buttons.push_back({"Interact", {KeyCode::Mouse0, KeyCode::PadRightTrigger}});
  b.buttons.push_back({"Run", {KeyCode::LeftShift, KeyCode::PadLeftStick}});
  b.buttons.push_back({"Use", {KeyCode::Mouse1, KeyCode::F, KeyCode::PadX}});
  b.buttons.push_back({"Crouch", {KeyCode::LeftControl, KeyCode::C, KeyCode::PadB}});
  b.buttons.push_back({"Submit", {KeyCode::Return, KeyCode::Space, KeyCode::PadA}});
  return b;
}

int InputBindings::FindAxis(std::string_view name) const {
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (axes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int InputBindings::FindButton(std::string_view name) const {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace lurk
