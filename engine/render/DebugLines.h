#pragma once
// Coloured world-space segments any component may draw for one frame, for looking at what the
// game is doing (paths, sight lines, ranges). The render system takes the lines added since
// the frame before into this frame's RenderFrame (so a line added in Update shows in the same
// frame) and draws them unlit, without fog and in front of the scene; then they are forgotten:
// to keep a line on screen, add it every frame. Lines are kept only while a RenderSystem exists
// to take them, so a run without one gathers nothing.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace lurk {

struct DebugLine {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  Color color = Color::White();
};

class DebugLines {
 public:
  static void Add(const glm::vec3& from, const glm::vec3& to, const Color& color);
  // Moves the pending lines into `frameLines` (replacing what it held) and starts a new list.
  static void TakeInto(std::vector<DebugLine>& frameLines);
  // Forgets the pending lines (the render system going away).
  static void Clear();
};

}  // namespace lurk
