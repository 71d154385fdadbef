#pragma once
// Something that keeps its own shape in step with the body's height while the player
// crouches (the death fall's collider).
namespace lurk {

class BodyHeightFollower {
 public:
  virtual ~BodyHeightFollower() = default;
  virtual void UpdateColliderHeight(float height) = 0;
};

}  // namespace lurk
