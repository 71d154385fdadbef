/*
 * Allocates and frees the GL objects behind an offscreen framebuffer. Ensure keeps the current
 * objects while size, depth flag and sample count stay equal; otherwise it calls Destroy and
 * builds anew, and the same Destroy cleans up when GL reports the framebuffer incomplete. A name
 * of 0 means nothing is allocated, and both methods rely on that.
 */
#include "engine/render/gl/GlTarget.h"

namespace lurk {

bool GlTarget::Ensure(int w, int h, bool depth, int s) {
  // Destroy resets the names but leaves the shape fields as they were, so after a failure the
  // framebuffer != 0 test makes equal arguments build again.
  if (framebuffer != 0 && w == width && h == height && depth == hasDepth && s == samples) return true;
  Destroy();
  width = w;
  height = h;
  hasDepth = depth;
  samples = s;
  glGenFramebuffers(1, &framebuffer);
  // After a rebuild the new framebuffer stays bound; the early return above leaves the binding
  // alone.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (samples > 1) {
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
  } else {
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  }
  if (depth) {
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    // Depth needs the same sample count as colour, or the framebuffer is incomplete.
    if (samples > 1) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  }
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete) Destroy();
  return complete;
}

void GlTarget::Destroy() {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (colorTexture != 0) glDeleteTextures(1, &colorTexture);
  if (colorBuffer != 0) glDeleteRenderbuffers(1, &colorBuffer);
  if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
  framebuffer = colorTexture = colorBuffer = depthBuffer = 0;
}

}  // namespace lurk
