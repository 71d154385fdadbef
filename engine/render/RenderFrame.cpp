/*
 * Takes the per-frame snapshot of the shader globals and picks the draws a camera can see. The
 * culling gives indices into the draw list, not copies, so they hold good only until that list
 * changes.
 */
#include "engine/render/RenderFrame.h"

#include "engine/render/Shader.h"

namespace lurk {

GlobalShading GlobalShading::FromShader() {
  GlobalShading g;
  g.emissionMult = Shader::GetGlobalFloat(Shader::EMISSION_MULT);
  g.emissionSum = Shader::GetGlobalFloat(Shader::EMISSION_SUM);
  // The global vector has four components; the position uses the first three.
  g.lighterPosition = glm::vec3(Shader::GetGlobalVector(Shader::LIGHTER_POSITION));
  g.lighterColor = Shader::GetGlobalColor(Shader::LIGHTER_COLOR);
  g.lighterRange = Shader::GetGlobalFloat(Shader::LIGHTER_RANGE);
  g.minLight = Shader::GetGlobalFloat(Shader::MIN_LIGHT);
  g.lighterOn = Shader::IsKeywordEnabled(Shader::LIGHTER_ON);
  g.minLightOn = Shader::IsKeywordEnabled(Shader::MIN_LIGHT_ON);
  g.glowOn = Shader::IsKeywordEnabled(Shader::GLOW_ON);
  return g;
}

void CullVisible(const std::vector<DrawItem>& draws, const CameraView& camera, std::vector<std::uint32_t>& visible) {
  visible.clear();
  Frustum frustum = camera.frustum();
  for (std::uint32_t i = 0; i < draws.size(); ++i) {
    const DrawItem& d = draws[i];
    // Draws without a mesh or material are passed over, so code that follows the indices can rely
    // on both pointers.
    if (d.mesh == nullptr || d.material == nullptr) continue;
    if (frustum.Intersects(d.worldBounds)) visible.push_back(i);
  }
}

std::vector<std::uint32_t> CullVisible(const std::vector<DrawItem>& draws, const CameraView& camera) {
  std::vector<std::uint32_t> visible;
  CullVisible(draws, camera, visible);
  return visible;
}

}  // namespace lurk
