/*
 * Applies a level's physics settings on enable, passing gravity and ignored layer pairs to the
 * Physics calls.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace lurk {

void PhysicsSettings::OnEnable() {
  Physics::SetGravity(gravity);
  for (const std::string& pair : ignoredLayerPairs) {
    const size_t slash = pair.find('/');
    // "Player/Ghost" splits at index 6 into "Player" and "Ghost"; an entry without a slash gives
    // -1 twice and is skipped with the warning below.
    const int a = slash == std::string::npos ? -1 : Layers::NameToLayer(pair.substr(0, slash));
    const int b = slash == std::string::npos ? -1 : Layers::NameToLayer(pair.substr(slash + 1));
    if (a < 0 || b < 0) {
      Log::Warning(gameObject().name + ": ignoredLayerPairs entry \"" + pair + "\" does not name two layers");
      continue;
    }
    Physics::IgnoreLayerCollision(a, b, true);
  }
}

}  // namespace lurk
