#pragma once
// The forward renderer on OpenGL 3.3 core / GLES 3.0: draws a RenderFrame (scene, shadow of
// the flashlight, particles, 3D text, post-processing, debug lines, UI) into its output
// picture, shows it in the window and reads it back for screenshots. Needs a current GL
// context for its whole life (create it after the Window, destroy it before).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Picture.h"
#include "engine/render/RenderFrame.h"

namespace lurk {

struct RenderStats {
  int drawCalls = 0;
  int visibleDraws = 0;
  int culledDraws = 0;
  int lights = 0;
  bool shadowDrawn = false;
  std::int64_t triangles = 0;
  // CPU time of the renderer's own work before it hands the scene to GL: light choice,
  // culling, batching and the per-instance data.
  double prepareMs = 0.0;
};

class Renderer {
 public:
  // Null with a message in `error` when the shaders do not build or GL lacks a feature.
  static std::unique_ptr<Renderer> Create(bool gles, std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The whole frame into the output picture of the given size (below 1 counts as 1).
  void Render(const RenderFrame& frame, int outputWidth, int outputHeight);
  // The scene alone (no post-processing, no UI) into a render-target texture.
  void RenderToTexture(const RenderFrame& frame, const Texture& target);
  // The same finished straight into the window's framebuffer, scaled to its size (no copy of
  // the output picture, which keeps what it held).
  void RenderToWindow(const RenderFrame& frame, int outputWidth, int outputHeight, int windowWidth, int windowHeight);
  Picture ReadOutput() const;
  // Draws every draw of the frame, each texture once with each lighting program, into a single
  // pixel of the output (which is then not a picture): a software GL builds the shader variant
  // for each such combination the first time it is drawn, up to a second for each, so this is
  // done while a level loads rather than in the first frame that looks at them.
  void Warm(const RenderFrame& frame, int outputWidth, int outputHeight);

  const RenderStats& stats() const;
  // The anisotropy level GL holds for a texture drawn before (0 when it was never drawn).
  float TextureAnisotropy(const Texture& texture) const;
  int maxSamples() const;
  // GL is drawn by the processor (llvmpipe, softpipe, SwiftShader).
  bool softwareRasterizer() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace lurk
