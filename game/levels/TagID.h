#pragma once
// The identifier of an item: the key a key opens, the digit a password paper shows, the
// number of a jerrycan. Read by the hand and the doors.
#include "engine/core/Component.h"

namespace lurk {

class TagID : public Component {
 public:
  int id = 0;
};

}  // namespace lurk
