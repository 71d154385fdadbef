/*
 * Enabled cameras keep themselves in one shared list, which main and allCameras read. View copies
 * pose, lens and target size into a plain CameraView, and the screen-point and visibility queries
 * each build a fresh one. Render draws on demand through the current RenderSystem.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/EnabledList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace lurk {

Camera* Camera::main() {
  for (Camera* c : EnabledList<Camera>::Shared().items()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() { return EnabledList<Camera>::Shared().items(); }

void Camera::OnEnable() { EnabledList<Camera>::Shared().Add(this); }
void Camera::OnDisable() { EnabledList<Camera>::Shared().Remove(this); }

void Camera::SetReplacementShader(const Shader* shader) {
  // Only the name is kept, so View looks the shader up again each time; null clears the
  // replacement.
  replacementShader = shader != nullptr ? shader->name() : std::string();
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width : Screen::width; }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height : Screen::height; }

CameraView Camera::View() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.pixelWidth = pixelWidth();
  v.pixelHeight = pixelHeight();
  v.clearColor = backgroundColor;
  const Shader* shader = Shader::Find(replacementShader);
  v.unlit = shader != nullptr && shader->unlit();
  return v;
}

void Camera::Render() {
  // Counted before the system is looked up, so the count rises even with nothing to draw.
  ++_renderCount;
  if (RenderSystem* system = RenderSystem::Current()) system->RenderCamera(*this);
}

}  // namespace lurk
