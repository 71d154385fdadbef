#pragma once
// Graphics settings the game chooses and the renderer and window apply. Plain data, so the
// same choices are visible headless.

namespace lurk {

enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };

struct QualitySettings {
  static inline int antiAliasing = 2;  // multisample count (0 or 1: none)
  static inline AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
  // Frames per second the loop paces itself to; 0 or less: as fast as the display allows.
  static inline int targetFrameRate = 60;
  // Set when loaded textures (other than point-filtered ones, and ones with anisotropy 0)
  // should use trilinear filtering with anisotropy 16.
  static inline bool trilinearAnisotropicTextures = false;
  // The cost tier's share: the 3D view's resolution (times the scene's own render scale), the
  // flashlight's shadow map size, and whether post-processing may bloom.
  static inline float renderScale = 1.0f;
  static inline int shadowResolution = 1024;
  static inline bool bloom = true;
  // Trilinear textures blend their two nearest mipmap levels; off, they take the nearer one
  // (half the texture reads).
  static inline bool blendMipLevels = true;
};

// What the renderer found out about the graphics device. A software rasteriser (GL drawn by
// the processor) pays for multisampling and anisotropic filtering per sample and per tap,
// where a GPU does them almost for free.
struct GraphicsDevice {
  static inline bool softwareRasterizer = false;
};

// The screen (window) size. A requested resolution is applied by the window module; headless
// it simply becomes the current one.
struct Screen {
  static inline int width = 1920;
  static inline int height = 1080;
  static inline bool fullScreen = false;
  static void SetResolution(int w, int h, bool full) {
    width = w;
    height = h;
    fullScreen = full;
  }
};

}  // namespace lurk
