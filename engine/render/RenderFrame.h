#pragma once
// Everything one frame draws, as plain data: the camera, the surfaces, the lights, the scene's
// fog and ambient light, the global shading values, particles, 3D text, the post-processing
// settings, the debug lines and the UI. The scene components fill it; the renderer only reads
// it, so a headless run keeps the same state without a GPU.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/CameraView.h"
#include "engine/render/DebugLines.h"

namespace lurk {

class Mesh;
class Material;
struct Texture;
struct UiDrawList;

enum class LightType { Directional, Point, Spot };

constexpr std::uint8_t NO_LIGHT_GROUP = 255;

struct LightItem {
  LightType type = LightType::Point;
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // where the light points (spot, directional)
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // full cone angle, degrees
  bool shadows = false;     // only spot lights cast shadows; the first such light wins
  bool baked = false;       // a static light, baked into the meshes that carry its group
  std::uint8_t group = NO_LIGHT_GROUP;  // its group's index in RenderFrame::lightGroups
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  Bounds worldBounds;
  bool castShadows = true;
  // The mesh's baked light groups as indices into RenderFrame::lightGroups; the lights of those
  // groups do not light the draw again.
  bool baked = false;
  std::uint8_t groups[3] = {NO_LIGHT_GROUP, NO_LIGHT_GROUP, NO_LIGHT_GROUP};
  // A mesh without baked light lit by a probe: per group its share, then 1; the direction of
  // the direct light and its part.
  glm::vec4 probe{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 probeDirection{0.0f};
};

// A light group as it shines now, against how it shone when baked: colour times the share.
struct LightGroupItem {
  std::string name;
  glm::vec3 light{0.0f};
};

struct FogSettings {
  bool enabled = false;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float startDistance = 0.0f;
  float endDistance = 300.0f;
};

struct PostSettings {
  bool enabled = false;
  bool bloom = false;
  float bloomThreshold = 0.8f;
  float bloomIntensity = 1.0f;
  bool vignette = false;
  float vignetteIntensity = 0.35f;
  // Colour tint: the picture moves towards its own brightness times the colour by alpha.
  bool colorize = false;
  Color colorizeColor{1.0f, 1.0f, 1.0f, 0.0f};
};

// The global values and keywords of Shader, taken once per frame.
struct GlobalShading {
  float emissionMult = 1.0f;
  float emissionSum = 1.0f;
  glm::vec3 lighterPosition{0.0f};
  Color lighterColor = Color::Black();
  float lighterRange = 6.0f;
  bool lighterOn = false;
  bool minLightOn = false;
  float minLight = 0.3f;
  bool glowOn = false;  // the global keyword: every material glows

  static GlobalShading FromShader();
};

// Ring: a ripple lying flat (in the world's horizontal plane), as rain makes on a puddle.
enum class ParticleShape { Soft, Streak, Ring };

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float size = 0.1f;
  Color color = Color::White();
};

struct ParticleBatch {
  std::vector<Particle> particles;
  ParticleShape shape = ParticleShape::Soft;
  bool additive = false;
  float streakLength = 0.05f;  // seconds of velocity a streak spans
};

// One glyph of 3D text: a rectangle in the text's local X-Y plane and its atlas rectangle.
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextItem {
  glm::mat4 model{1.0f};
  std::vector<GlyphQuad> glyphs;
  Color color = Color::White();
  const Texture* atlas = nullptr;  // one channel: coverage
};

enum class AnisotropicMode { Disable, Enable, ForceEnable };

struct RenderQuality {
  float renderScale = 1.0f;  // share of the output size the scene is drawn at
  int msaaSamples = 1;       // clamped to what the GPU offers
  AnisotropicMode anisotropic = AnisotropicMode::Enable;
  int anisoLevel = 16;  // used by ForceEnable and by textures whose level is above 1
  int shadowResolution = 1024;  // texels along a side of the flashlight's shadow map
  bool bloom = true;            // off: the post pass leaves bloom out (vignette and tint stay)
  bool blendMipLevels = true;   // off: trilinear textures are read from the nearer mipmap level only
};

inline constexpr int MAX_LIGHT_GROUPS = 8;

struct RenderFrame {
  CameraView camera;
  std::vector<DrawItem> draws;
  std::vector<LightItem> lights;
  std::vector<LightGroupItem> lightGroups;  // at most MAX_LIGHT_GROUPS are drawn
  Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
  FogSettings fog;
  GlobalShading globals;
  std::vector<ParticleBatch> particles;
  std::vector<TextItem> texts;
  PostSettings post;
  RenderQuality quality;
  std::vector<DebugLine> lines;  // the screen's frame only: camera textures show none
  const UiDrawList* ui = nullptr;
};

// Indices of the draws whose bounds meet the camera's frustum (its far clip included).
std::vector<std::uint32_t> CullVisible(const std::vector<DrawItem>& draws, const CameraView& camera);
// The same into `visible`, which keeps its storage from frame to frame.
void CullVisible(const std::vector<DrawItem>& draws, const CameraView& camera, std::vector<std::uint32_t>& visible);

}  // namespace lurk
