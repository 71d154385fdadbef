#pragma once
// The identifier of an item: the key a key opens, the digit a password paper shows, the
// number of a jerrycan. Read by the hand and the doors.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lurk {

class TagID : public Component {
 public:
  int id = 0;

  // The identifier on an item or one of its children; 0 without one.
  static int Of(const GameObject& item) {
    const TagID* tag = item.GetComponentInChildren<TagID>(true);
    return tag ? tag->id : 0;
  }
};

}  // namespace lurk
