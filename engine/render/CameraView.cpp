/*
 * Builds the view and projection matrices from the pose and lens, then uses their product to take
 * pixels out to world rays and world points back to pixels.
 */
#include "engine/render/CameraView.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace lurk {

float CameraView::aspect() const {
  return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
}

glm::mat4 CameraView::ViewMatrix() const {
  // The world is left-handed with +Z forward; so is this view space and the LH projection below
  // maps it to GL's clip space without a mirror.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

glm::mat4 CameraView::ProjectionMatrix() const {
  // Near stays positive and far stays beyond it, or the projection would divide by zero: near 0.3
  // with far 0.1 gives far 0.3003.
  float nearZ = nearClip > 1e-4f ? nearClip : 1e-4f;
  float farZ = farClip > nearZ * 1.001f ? farClip : nearZ * 1.001f;
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearZ, farZ);
}

Ray CameraView::ScreenPointToRay(const glm::vec2& pixel) const {
  glm::vec2 ndc(2.0f * pixel.x / static_cast<float>(pixelWidth) - 1.0f,
                2.0f * pixel.y / static_cast<float>(pixelHeight) - 1.0f);
  glm::mat4 inv = glm::inverse(ViewProjection());
  glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
  // Dividing by w undoes the perspective. The ray starts on the near plane, not at the camera's
  // position.
  glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
  glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
  float depth = (ViewMatrix() * glm::vec4(world, 1.0f)).z;
  // A point level with the camera has w = 0 and no screen position. Behind the camera w is
  // negative and x and y come out mirrored, so check the sign of z first.
  if (clip.w == 0.0f) return {0.0f, 0.0f, depth};
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
          (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixelHeight), depth};
}

}  // namespace lurk
