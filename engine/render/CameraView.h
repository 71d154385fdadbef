#pragma once
// A camera's pose and lens as plain data, with the maths every camera query needs: view and
// projection matrices (left-handed world, +Z forward, converted to GL clip space here and
// nowhere else), the view frustum, and screen points (pixels, origin bottom-left, y up).
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/Frustum.h"
#include "engine/render/Ray.h"

namespace lurk {

struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int pixelWidth = 1280;
  int pixelHeight = 720;
  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool unlit = false;  // replacement shader: every surface drawn unlit

  float aspect() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
  Frustum frustum() const { return Frustum::FromMatrix(ViewProjection()); }

  Ray ScreenPointToRay(const glm::vec2& pixel) const;
  // x, y in pixels (bottom-left origin), z the distance along the view axis (negative: behind).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

}  // namespace lurk
