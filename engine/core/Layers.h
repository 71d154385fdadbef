#pragma once
// The 32 layers by name. Layer 0 is "Default"; the game names the rest at start-up.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace lurk {

class Layers {
 public:
  static constexpr int COUNT = 32;
  static void Define(int index, const std::string& name);
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static const std::string& LayerToName(int index);  // "" when unnamed or out of range
  static std::uint32_t GetMask(std::initializer_list<const char*> names);
  static std::uint32_t Bit(int index) { return index >= 0 && index < COUNT ? (1u << index) : 0u; }
  static constexpr std::uint32_t ALL = 0xFFFFFFFFu;
};

}  // namespace lurk
