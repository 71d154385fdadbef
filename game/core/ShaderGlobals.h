#pragma once
// The global shader values and keywords the game sets ("_EmissionMult", "GLOW_ON", ...), kept
// as plain data so their state is the same headless; the renderer reads this table each frame.
#include <map>
#include <set>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace lurk {

class ShaderGlobals {
 public:
  static void SetFloat(const std::string& name, float value);
  static void SetVector(const std::string& name, const glm::vec4& value);
  static void SetColor(const std::string& name, const Color& value);
  // Unset names read as zero.
  static float GetFloat(const std::string& name);
  static glm::vec4 GetVector(const std::string& name);

  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);

  static const std::map<std::string, glm::vec4>& Values() { return _values; }
  static const std::set<std::string>& Keywords() { return _keywords; }

 private:
  static inline std::map<std::string, glm::vec4> _values;
  static inline std::set<std::string> _keywords;
};

}  // namespace lurk
