#pragma once
// A view into the scene. Enabled cameras without a target texture draw to the screen (the one
// with the greatest depth wins); a camera with a target texture draws into it every frame while
// enabled, or once per Render() call. Screen points are pixels, origin bottom-left, y up.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/CameraView.h"
#include "engine/render/Ray.h"

namespace lurk {

class Shader;
struct Texture;

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  float depth = 0.0f;
  std::shared_ptr<Texture> targetTexture;
  std::string replacementShader;  // a built-in shader name; "" for none

  // The first enabled camera on an object tagged "MainCamera"; null when there is none.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  void SetReplacementShader(const Shader* shader);
  void ResetReplacementShader() { replacementShader.clear(); }
  int pixelWidth() const;
  int pixelHeight() const;
  CameraView View() const;

  Ray ScreenPointToRay(const glm::vec2& pixel) const { return View().ScreenPointToRay(pixel); }
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return View().WorldToScreenPoint(world); }
  // The box meets the view volume (no occlusion test); works headless.
  bool IsVisible(const Bounds& bounds) const { return View().frustum().Intersects(bounds); }

  // Draws this camera now, into its target texture (nothing happens headless beyond counting).
  void Render();
  int renderCount() const { return _renderCount; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  int _renderCount = 0;
};

}  // namespace lurk
