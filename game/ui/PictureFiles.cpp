/*
 * Loads the listed PNG files at Awake and adds them to the current UI's textures, one at a time,
 * so a file that fails is logged and the rest still load.
 */
#include "game/ui/PictureFiles.h"

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace lurk {

std::string PictureFiles::PathOf(const std::string& name) {
  return SceneManager::ContentRoot() + "/pictures/" + name + ".png";
}

bool PictureFiles::ReadPng(const std::string& path, UiTexture& out, std::string& error) {
  int width = 0, height = 0, channels = 0;
  // The final 4 makes stb convert to four channels; `channels` receives the file's own count, so
  // it must not be used for the buffer size.
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = path + ": " + (reason ? reason : "cannot be read");
    return false;
  }
  out.width = width;
  out.height = height;
  out.channels = 4;
  // Copied because stb's buffer is freed next. A 2 x 3 picture takes 24 bytes; widening to size_t
  // first keeps the product out of int range limits.
  out.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return true;
}

void PictureFiles::Awake() {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  for (const std::string& name : pictures) {
    if (ui->textures().Find(name)) continue;
    UiTexture texture;
    std::string error;
    if (ReadPng(PathOf(name), texture, error)) ui->textures().Add(name, std::move(texture));
    else Log::Error(error);
  }
}

}  // namespace lurk
