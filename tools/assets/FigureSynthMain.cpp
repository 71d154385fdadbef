// lurk-figures: writes the generated figures as prefabs and their clips and controllers, into
// a content folder (the repository's own by default):  lurk-figures [--out CONTENT_DIR]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assets/FigureSynthContent.h"

int main(int argc, char** argv) {
  std::string dir = "content";
  if (argc == 3 && std::string(argv[1]) == "--out") dir = argv[2];
  else if (argc != 1) {
    std::fprintf(stderr, "usage: lurk-figures [--out CONTENT_DIR]\n");
    return 2;
  }
  std::string error;
  for (const lurk::FigureFile& file : lurk::MakeFigureFiles(error)) {
    const std::filesystem::path path = std::filesystem::path(dir) / file.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file.text;
    if (!out) {
      std::fprintf(stderr, "lurk-figures: %s: cannot write\n", path.string().c_str());
      return 1;
    }
  }
  if (!error.empty()) {
    std::fprintf(stderr, "lurk-figures: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
