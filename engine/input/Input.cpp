/*
 * Creates the one shared input state on the first call and returns it by reference.
 */
#include "engine/input/Input.h"

namespace lurk {

InputState& Input::state() {
  static InputState instance;
  return instance;
}

}  // namespace lurk
