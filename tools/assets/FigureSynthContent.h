#pragma once
// Every file the generated figures consist of, by its path under the content folder:
// prefabs/<figure>.json, anim/<clip>.json and anim/<controller>.json.
#include <string>
#include <vector>

namespace lurk {

struct FigureFile {
  std::string path;
  std::string text;
};

// Clips and controllers are checked as they are made; a fault is reported in `error`.
std::vector<FigureFile> MakeFigureFiles(std::string& error);

}  // namespace lurk
