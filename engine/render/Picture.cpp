/*
 * Reads single pixels out of a tightly packed RGBA buffer and writes the whole buffer out as a
 * PNG.
 */
#include "engine/render/Picture.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <stb/stb_image_write.h>

namespace lurk {

Color Picture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  // Widened before multiplying so that a large picture does not overflow int. With a width of 10,
  // pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

bool Picture::SavePng(const std::string& path, std::string& error) const {
  // The encoder reads width * height * 4 bytes, so a buffer of another size has to be refused
  // first.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no picture to write to " + path;
    return false;
  }
  // Encoded in memory first so a failed write is reported with the system's reason.
  std::vector<unsigned char> png;
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    // Appends, so output delivered in several pieces still joins up in order.
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4) == 0) {
    error = "cannot encode PNG for " + path;
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing before the check also catches an error raised while the last buffered bytes are
  // flushed.
  file.close();
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace lurk
