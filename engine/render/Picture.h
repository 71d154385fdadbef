#pragma once
// An 8-bit RGBA picture, rows from the top, as read back from a rendered frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace lurk {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // x from the left, y from the top; out of range reads transparent black.
  Color Pixel(int x, int y) const;
  // Writes a PNG; false with a message in `error` when the file cannot be written.
  bool SavePng(const std::string& path, std::string& error) const;
};

}  // namespace lurk
