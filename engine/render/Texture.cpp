/*
 * Hands out texture ids from an atomic counter starting at 1, so concurrent callers get different
 * ones.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace lurk {

std::uint64_t NewTextureId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace lurk
