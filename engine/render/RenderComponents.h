#pragma once
// Makes the renderer's components known to scene files.

namespace lurk {

class ComponentRegistry;

// Camera, Light, MeshRenderer, ParticleSystem, TextMesh, PostProcess, RenderSettings.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace lurk
