#pragma once
// The renderer's hook into the frame. Each frame it simulates the particle systems (animation
// phase), then in the render phase gathers the enabled cameras, renderers, lights, particles,
// 3D text, post-processing, fog, global shader values and the debug lines added this frame
// into a RenderFrame and draws it: cameras with a target texture into their textures, then the
// screen camera (the enabled one without a target and with the greatest depth),
// post-processing, the debug lines and the UI into the window.
// Headless it builds the same frame (visibility included) and touches no GPU.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/FramePacer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace lurk {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
struct UiDrawList;

class RenderSystem : public EngineSystem {
 public:
  // Runs late in the render phase, after the UI has built its draw list.
  static constexpr int ORDER = 100;

  struct Options {
    bool headless = false;
    WindowOptions window;
    // Draw only when a picture is asked for (a screenshot at the end of an offscreen run):
    // every frame is still built and culled, but the GPU work is done once, not per frame.
    bool drawOnRequest = false;
  };
  // Headless never fails; otherwise null with a message when no GL context can be made.
  static std::unique_ptr<RenderSystem> Create(const Options& options, std::string& error);
  // The system drawing this process's frames, or null.
  static RenderSystem* Current();
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void OnAnimate(float deltaTime) override;
  void OnRender() override;

  // The UI's quads for this frame and later ones (null: none).
  void SetUiDrawList(const UiDrawList* list) { _ui = list; }
  // The window was resized (the input module sees the event).
  void OnWindowResized(int width, int height);
  // Draws the camera into its target texture now.
  void RenderCamera(Camera& camera);
  // Writes the last frame shown (drawing one first if none was) as a PNG.
  bool Screenshot(const std::string& path, std::string& error);

  bool headless() const { return _renderer == nullptr; }
  Window* window() const { return _window.get(); }
  const RenderFrame& lastFrame() const { return _frame; }
  const RenderStats& stats() const;
  std::int64_t framesDrawn() const { return _framesDrawn; }

 private:
  RenderSystem() = default;
  // The frame as `camera` sees it; null camera: no camera in the scene. `marksVisibility`:
  // this is the screen's view, which decides every MeshRenderer's isVisible().
  // `culled` false: every renderer and light, wherever the camera is (the frame that warms).
  void BuildFrame(const Camera* camera, RenderFrame& frame, bool marksVisibility, bool culled = true);
  // After a level's renderers appeared or the quality changed: has the GL build the shader
  // variants of every texture now, not in the first frame that looks at it.
  void WarmNewTextures(const Camera* view);
  // The boxes of the zones seen from `eye` into _seenZones; false when it stands in no zone.
  bool SeenZones(const glm::vec3& eye);
  bool InSeenZone(const Bounds& bounds) const;
  bool ReachesSeenZone(const glm::vec3& position, float range) const;
  void ApplyScreenAndQuality();
  void DrawScreen();
  void DrawTargets();

  std::unique_ptr<Window> _window;
  std::unique_ptr<Renderer> _renderer;
  const UiDrawList* _ui = nullptr;
  RenderFrame _frame;
  std::vector<float> _groupBaked;  // per frame light group: its intensity when baked
  RenderFrame _targetFrame;  // a camera drawn into its texture
  // This frame's working lists, kept so a frame allocates nothing once they have grown: the
  // enabled components, the boxes of the zones the camera sees, the draws it sees headless.
  std::vector<MeshRenderer*> _renderers;
  std::vector<Light*> _lights;
  std::vector<Camera*> _cameras;
  std::vector<ParticleSystem*> _particleSystems;
  std::vector<TextMesh*> _texts;
  std::vector<Bounds> _seenZones;
  std::vector<std::uint32_t> _visible;
  FramePacer _pacer;
  RenderStats _headlessStats;
  int _appliedWidth = 0;
  int _appliedHeight = 0;
  bool _appliedFullScreen = false;
  bool _texturesUpgraded = false;
  bool _drawOnRequest = false;
  std::int64_t _framesDrawn = 0;
  // What the last warming covered: the textures (by id), the renderers' count, the quality.
  std::vector<std::uint64_t> _warmedTextures;
  std::size_t _warmedRenderers = 0;
  RenderQuality _warmedQuality;
};

}  // namespace lurk
