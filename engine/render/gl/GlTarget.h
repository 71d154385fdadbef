#pragma once
// An offscreen framebuffer: a colour texture (or multisampled colour) with optional depth.
#include <epoxy/gl.h>

namespace lurk {

struct GlTarget {
  GLuint framebuffer = 0;
  GLuint colorTexture = 0;       // single-sampled targets
  GLuint colorBuffer = 0;        // multisampled targets
  GLuint depthBuffer = 0;
  int width = 0;
  int height = 0;
  int samples = 1;
  bool hasDepth = false;

  // Makes (or remakes) the target when its shape differs; false when GL refuses it.
  bool Ensure(int width, int height, bool depth, int samples);
  void Destroy();
  ~GlTarget() { Destroy(); }
  GlTarget() = default;
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;
};

}  // namespace lurk
