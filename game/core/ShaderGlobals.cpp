/*
 * Keeps values and keywords in two static tables shared by the whole program. Floats, vectors and
 * colours all end up as a vec4 in the same map, so a later write under the same name replaces the
 * earlier one whatever its type.
 */
#include "game/core/ShaderGlobals.h"

namespace lurk {

void ShaderGlobals::SetFloat(const std::string& name, float value) { _values[name] = glm::vec4(value, 0, 0, 0); }
void ShaderGlobals::SetVector(const std::string& name, const glm::vec4& value) { _values[name] = value; }
void ShaderGlobals::SetColor(const std::string& name, const Color& value) {
  _values[name] = glm::vec4(value.r, value.g, value.b, value.a);
}

float ShaderGlobals::GetFloat(const std::string& name) { return GetVector(name).x; }

glm::vec4 ShaderGlobals::GetVector(const std::string& name) {
  // Looking up with find instead of operator[] keeps a read from adding the name to the table that
  // Values() hands out.
  const auto it = _values.find(name);
  return it == _values.end() ? glm::vec4(0) : it->second;
}

void ShaderGlobals::EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
void ShaderGlobals::DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
bool ShaderGlobals::IsKeywordEnabled(const std::string& keyword) { return _keywords.count(keyword) > 0; }

}  // namespace lurk
