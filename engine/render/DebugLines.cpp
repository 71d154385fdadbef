#include "engine/render/DebugLines.h"

#include "engine/render/RenderSystem.h"

namespace lurk {
namespace {

std::vector<DebugLine>& Pending() {
  static std::vector<DebugLine> lines;
  return lines;
}

}  // namespace

void DebugLines::Add(const glm::vec3& from, const glm::vec3& to, const Color& color) {
  // With nobody taking them each frame the list would only grow.
  if (RenderSystem::Current() == nullptr) return;
  Pending().push_back({from, to, color});
}

void DebugLines::TakeInto(std::vector<DebugLine>& frameLines) {
  // Swapping hands the frame's old buffer back, so a steady stream of lines allocates nothing.
  frameLines.swap(Pending());
  Pending().clear();
}

void DebugLines::Clear() { Pending().clear(); }

}  // namespace lurk
