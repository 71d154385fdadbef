#pragma once
// Which of the 32 layers collide with which. Symmetric; every pair collides until told not to.
#include <array>
#include <cstdint>

namespace lurk {

class CollisionMatrix {
 public:
  CollisionMatrix() { _masks.fill(0xFFFFFFFFu); }

  // Out-of-range layers are ignored.
  void SetIgnore(int a, int b, bool ignore);
  bool Collides(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (_masks[a] >> b) & 1u;
  }
  std::uint32_t MaskOf(int layer) const { return layer >= 0 && layer < 32 ? _masks[layer] : 0u; }

 private:
  std::array<std::uint32_t, 32> _masks;
};

}  // namespace lurk
