/*
 * Keeps its object active through the drawing of the first frame, then deactivates it from a
 * routine.
 */
#include "game/core/ResourcePreloader.h"

#include "engine/core/GameObject.h"

namespace lurk {

void ResourcePreloader::Start() { StartRoutine(SelfDisable()); }

Routine ResourcePreloader::SelfDisable() {
  co_await EndOfFrame();
  gameObject().SetActive(false);
}

}  // namespace lurk
