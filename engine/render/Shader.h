#pragma once
// Global shader values and keywords that every material reads, and the named shaders a
// camera can use as a replacement. Plain process-wide data, readable headless.
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace lurk {

class Shader {
 public:
  // Property identifiers, stable for the process.
  static int PropertyToID(const std::string& name);

  static void SetGlobalFloat(const std::string& name, float value);
  static void SetGlobalFloat(int id, float value);
  static void SetGlobalVector(const std::string& name, const glm::vec4& value);
  static void SetGlobalVector(int id, const glm::vec4& value);
  static void SetGlobalColor(const std::string& name, const Color& value);
  static void SetGlobalColor(int id, const Color& value);
  // An unset value reads as 0 (colours as transparent black).
  static float GetGlobalFloat(const std::string& name);
  static float GetGlobalFloat(int id);
  static glm::vec4 GetGlobalVector(const std::string& name);
  static glm::vec4 GetGlobalVector(int id);
  static Color GetGlobalColor(const std::string& name);

  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);

  // Back to a fresh process: no globals, no keywords, except the defaults the built-in
  // shading reads ("_EmissionMult" and "_EmissionSum" 1, "_LighterRange" 6, "_MinLight" 0.3).
  static void ResetGlobals();

  // The built-in shaders by name: "Standard" (lit) and "Unlit"; null for any other name.
  static const Shader* Find(const std::string& name);
  const std::string& name() const { return _name; }

  // Names of the global values and keywords the built-in shading reads.
  static constexpr const char* EMISSION_MULT = "_EmissionMult";
  static constexpr const char* EMISSION_SUM = "_EmissionSum";
  static constexpr const char* LIGHTER_POSITION = "_LighterPosition";
  static constexpr const char* LIGHTER_COLOR = "_LighterColor";
  static constexpr const char* LIGHTER_RANGE = "_LighterRange";  // metres, default 6
  static constexpr const char* MIN_LIGHT = "_MinLight";  // light level floor, default 0.3
  static constexpr const char* LIGHTER_ON = "LIGHTER_ON";
  static constexpr const char* MIN_LIGHT_ON = "MIN_LIGHT_ON";
  static constexpr const char* GLOW_ON = "GLOW_ON";
  bool unlit() const { return _unlit; }

 private:
  Shader(std::string name, bool unlit) : _name(std::move(name)), _unlit(unlit) {}
  std::string _name;
  bool _unlit;
};

}  // namespace lurk
