#pragma once
// A light source: directional (along the object's forward), point, or spot (a cone along the
// forward, spotAngle wide). A spot light with shadows on casts them (the first one in view).
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFrame.h"

namespace lurk {

class Light : public Behaviour {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  bool shadows = false;
  // Named (point lights): a static light the level compiler bakes into the level's surfaces;
  // at run time the group's lights (switched off, dimmed) scale what was baked. Empty: dynamic.
  std::string bakeGroup;

  static std::vector<Light*> enabledLights();
  LightItem Item() const;

  void OnEnable() override;
  void OnDisable() override;
};

// Scene files name the type: "Directional", "Point" or "Spot".
template <>
struct FieldCodec<LightType> {
  static bool Read(const JsonValue& v, LightType& out, LoadContext&, std::string& error) {
    if (v.IsString() && v.string == "Directional") return out = LightType::Directional, true;
    if (v.IsString() && v.string == "Point") return out = LightType::Point, true;
    if (v.IsString() && v.string == "Spot") return out = LightType::Spot, true;
    error = "expected \"Directional\", \"Point\" or \"Spot\"";
    return false;
  }
};

}  // namespace lurk
