/*
 * Sets or clears a layer pair in both masks so the table stays symmetric: ignoring 2 and 5 clears
 * bit 5 of mask 2 and bit 2 of mask 5.
 */
#include "engine/physics/CollisionMatrix.h"

namespace lurk {

void CollisionMatrix::SetIgnore(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (ignore) {
    _masks[a] &= ~(1u << b);
    _masks[b] &= ~(1u << a);
  } else {
    _masks[a] |= 1u << b;
    _masks[b] |= 1u << a;
  }
}

}  // namespace lurk
