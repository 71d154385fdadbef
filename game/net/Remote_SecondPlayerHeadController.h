#pragma once
// Bends the other player's avatar's neck and head by the angle its player looks up or down:
// on the second player's instance the survivor's, on the host the monster's. Every figure's
// bones pitch about their X axis. Each bone turns by its share of the angle, through a bone
// controller so the animation keeps driving the bone itself.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;
class Remote_OtherPlayerDataReceiver;
class Transform;

class Remote_SecondPlayerHeadController : public Behaviour {
 public:
  static constexpr float LERP_SPEED = 0.2f;
  static constexpr glm::vec3 USED_AXIS{1, 0, 0};

  // Editor-set.
  Handle<Remote_OtherPlayerDataReceiver> receiver;
  std::vector<Handle<GameObject>> bones;
  std::vector<float> influenceList;  // one weight per bone

  float myYaw = 0;  // the last look angle received, degrees 0..360

  void Start() override;
  void LateUpdate() override;

 private:
  std::vector<Transform*> _boneControllers;
  bool _watching = false;
};

}  // namespace lurk
