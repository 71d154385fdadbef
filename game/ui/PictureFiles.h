#pragma once
// Pictures from PNG files under content/pictures/, registered with the UI by file name (without
// ".png") when the scene is created, so images can show them as sprites. A picture already
// registered is kept; a missing or unreadable file is reported and its images stay plain.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace lurk {

struct UiTexture;

class PictureFiles : public Behaviour {
 public:
  std::vector<std::string> pictures;

  static std::string PathOf(const std::string& name);
  // Reads a PNG into RGBA pixels; false with the reason in `error`.
  static bool ReadPng(const std::string& path, UiTexture& out, std::string& error);

  void Awake() override;
};

}  // namespace lurk
