/*
 * Keeps one shared table of layer names and turns names into indices and bit masks.
 */
#include "engine/core/Layers.h"

namespace lurk {

namespace {
std::string names[Layers::COUNT] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
const std::string empty;
}  // namespace

void Layers::Define(int index, const std::string& name) {
  if (index >= 0 && index < COUNT) names[index] = name;
}

int Layers::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one.
  if (name.empty()) return -1;
  for (int i = 0; i < COUNT; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int index) {
  return index >= 0 && index < COUNT ? names[index] : empty;
}

std::uint32_t Layers::GetMask(std::initializer_list<const char*> list) {
  std::uint32_t mask = 0;
  // Unknown names add no bit; with the initial table, "Water" and "UI" give 16 | 32 = 48.
  for (const char* n : list) mask |= Bit(NameToLayer(n));
  return mask;
}

}  // namespace lurk
