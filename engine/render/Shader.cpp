/*
 * Keeps one process-wide table of vec4 values addressed by integer id, and a set of enabled
 * keywords. Names resolve to ids through Globals::Id, and the float, vector and color accessors
 * all end at the same slot, so a value written as one kind can be read as another.
 */
#include "engine/render/Shader.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace lurk {
namespace {

struct Globals {
  std::unordered_map<std::string, int> ids;
  std::vector<glm::vec4> values;
  std::set<std::string> keywords;

  Globals() { Reset(); }
  // Ids survive a reset, so an id cached by a caller still names the same property. The zeroing
  // has to come before the defaults, which live in the same table.
  void Reset() {
    for (auto& v : values) v = glm::vec4(0.0f);
    keywords.clear();
    Set(Shader::EMISSION_MULT, 1.0f);
    Set(Shader::EMISSION_SUM, 1.0f);
    Set(Shader::LIGHTER_RANGE, 6.0f);
    Set(Shader::MIN_LIGHT, 0.3f);
  }
  // An id is an index into values, handed out in order of first use: the four defaults take 0 to
  // 3, so the next new name gets 4. Even a getter called with an unknown name registers it.
  int Id(const std::string& name) {
    auto [it, added] = ids.emplace(name, static_cast<int>(ids.size()));
    if (added) values.emplace_back(0.0f);
    return it->second;
  }
  void Set(const std::string& name, float v) { values[static_cast<std::size_t>(Id(name))] = glm::vec4(v, 0, 0, 0); }
  // Null for an id that was never handed out. The pointer holds only until Id adds another name,
  // since the vector may then reallocate.
  glm::vec4* Slot(int id) {
    return id >= 0 && static_cast<std::size_t>(id) < values.size() ? &values[static_cast<std::size_t>(id)] : nullptr;
  }
};

Globals& G() {
  static Globals globals;
  return globals;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) { return G().Id(name); }

void Shader::SetGlobalFloat(const std::string& name, float value) { SetGlobalFloat(PropertyToID(name), value); }
// Replaces the whole slot, so y, z and w of an earlier vector become 0.
void Shader::SetGlobalFloat(int id, float value) { SetGlobalVector(id, glm::vec4(value, 0, 0, 0)); }
void Shader::SetGlobalVector(const std::string& name, const glm::vec4& value) {
  SetGlobalVector(PropertyToID(name), value);
}
void Shader::SetGlobalVector(int id, const glm::vec4& value) {
  if (glm::vec4* slot = G().Slot(id)) *slot = value;
}
void Shader::SetGlobalColor(const std::string& name, const Color& c) { SetGlobalColor(PropertyToID(name), c); }
void Shader::SetGlobalColor(int id, const Color& c) { SetGlobalVector(id, glm::vec4(c.r, c.g, c.b, c.a)); }

float Shader::GetGlobalFloat(const std::string& name) { return GetGlobalFloat(PropertyToID(name)); }
float Shader::GetGlobalFloat(int id) { return GetGlobalVector(id).x; }
glm::vec4 Shader::GetGlobalVector(const std::string& name) { return GetGlobalVector(PropertyToID(name)); }
glm::vec4 Shader::GetGlobalVector(int id) {
  const glm::vec4* slot = G().Slot(id);
  return slot ? *slot : glm::vec4(0.0f);
}
Color Shader::GetGlobalColor(const std::string& name) {
  glm::vec4 v = GetGlobalVector(name);
  return {v.x, v.y, v.z, v.w};
}

void Shader::EnableKeyword(const std::string& keyword) { G().keywords.insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { G().keywords.erase(keyword); }
bool Shader::IsKeywordEnabled(const std::string& keyword) { return G().keywords.count(keyword) != 0; }

void Shader::ResetGlobals() { G().Reset(); }

// Returns the address of a function-local static, so each name gives the same pointer for the
// whole process.
const Shader* Shader::Find(const std::string& name) {
  static const Shader standard("Standard", false);
  static const Shader unlitShader("Unlit", true);
  if (name == standard._name) return &standard;
  if (name == unlitShader._name) return &unlitShader;
  return nullptr;
}

}  // namespace lurk
