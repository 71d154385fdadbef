/*
 * Tells the component registry which scene names stand for the rendering components, and binds
 * field and method names to C++ members. Each Add call takes the scene's type name and a function
 * that fills in the field set for that type. The quoted strings are what scene data uses, so
 * renaming one breaks scenes written with it, while the C++ member behind it can change its name
 * freely.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/TextMesh.h"

namespace lurk {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Add<Camera>("Camera", [](FieldSet<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView);
    f.Field("nearClipPlane", &Camera::nearClipPlane);
    f.Field("farClipPlane", &Camera::farClipPlane);
    f.Field("backgroundColor", &Camera::backgroundColor);
    f.Field("depth", &Camera::depth);
    f.Field("targetTexture", &Camera::targetTexture);
    f.Field("replacementShader", &Camera::replacementShader);
    f.Method("Render", &Camera::Render);
  });
  registry.Add<Light>("Light", [](FieldSet<Light>& f) {
    // A scene writes "lightType", though the member is called type; this list does not match a key
    // "type".
    f.Field("lightType", &Light::type);
    f.Field("color", &Light::color);
    f.Field("intensity", &Light::intensity);
    f.Field("range", &Light::range);
    f.Field("spotAngle", &Light::spotAngle);
    f.Field("shadows", &Light::shadows);
    f.Field("bakeGroup", &Light::bakeGroup);
  });
  registry.Add<MeshRenderer>("MeshRenderer", [](FieldSet<MeshRenderer>& f) {
    // The scene gives a mesh by name, and the codec in RenderAssets.h looks it up as the field is
    // read: an unknown name is an error, while null or an empty string clears the field.
    f.Field("mesh", &MeshRenderer::mesh);
    f.Field("materials", &MeshRenderer::materials);
    f.Field("color", &MeshRenderer::color);
    f.Field("texture", &MeshRenderer::texture);
    f.Field("emissionColor", &MeshRenderer::emissionColor);
    f.Field("unlit", &MeshRenderer::unlit);
    f.Field("transparent", &MeshRenderer::transparent);
    f.Field("castShadows", &MeshRenderer::castShadows);
    f.Field("glow", &MeshRenderer::glow);
  });
  // The returned type entry is kept so that a hand-written field can be added below; a plain field
  // binding would not also set settingsGiven.
  ComponentType& particles = registry.Add<ParticleSystem>("ParticleSystem", [](FieldSet<ParticleSystem>& f) {
    f.Field("preset", &ParticleSystem::preset);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
    f.Field("seed", &ParticleSystem::seed);
    f.Method("Play", &ParticleSystem::Play);
  });
  // Settings given by the scene replace the preset's, whichever of the two the file names first.
  particles.fields.push_back({"settings", [](Component& c, const JsonValue& v, LoadContext& ctx, std::string& error) {
                                // The cast relies on this reader being attached to
                                // ParticleSystem's own entry.
                                auto& system = static_cast<ParticleSystem&>(c);
                                if (!FieldCodec<ParticleSettings>::Read(v, system.settings, ctx, error)) return false;
                                // Reached only once the read has succeeded: settings that fail to
                                // parse return false before the flag changes.
                                system.settingsGiven = true;
                                return true;
                              }});
  registry.Add<TextMesh>("TextMesh", [](FieldSet<TextMesh>& f) {
    f.Field("text", &TextMesh::text);
    f.Field("color", &TextMesh::color);
    f.Field("characterSize", &TextMesh::characterSize);
    f.Field("fontSize", &TextMesh::fontSize);
    f.Field("lineSpacing", &TextMesh::lineSpacing);
    f.Field("anchor", &TextMesh::anchor);
    f.Field("alignment", &TextMesh::alignment);
  });
  registry.Add<PostProcess>("PostProcess", [](FieldSet<PostProcess>& f) {
    f.Field("bloom", &PostProcess::bloom);
    f.Field("bloomThreshold", &PostProcess::bloomThreshold);
    f.Field("bloomIntensity", &PostProcess::bloomIntensity);
    f.Field("vignette", &PostProcess::vignette);
    f.Field("vignetteIntensity", &PostProcess::vignetteIntensity);
    f.Field("colorize", &PostProcess::colorize);
    f.Field("colorizeColor", &PostProcess::colorizeColor);
  });
  // The class is SceneRenderSettings, but scenes call it "RenderSettings", like the static struct
  // that holds the process-wide values.
  registry.Add<SceneRenderSettings>("RenderSettings", [](FieldSet<SceneRenderSettings>& f) {
    f.Field("fog", &SceneRenderSettings::fog);
    f.Field("fogColor", &SceneRenderSettings::fogColor);
    f.Field("fogStartDistance", &SceneRenderSettings::fogStartDistance);
    f.Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
    f.Field("ambientLight", &SceneRenderSettings::ambientLight);
  });
}

}  // namespace lurk
