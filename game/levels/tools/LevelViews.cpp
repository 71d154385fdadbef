// Renders a level offscreen from named viewpoints through the free camera (its spot light
// included) and writes one PNG per viewpoint, for looking at the building:
//
//   level_views [level] [output directory]     (defaults: hospital, the current directory)
//
// Run from the repository root (it reads content/).
#include <cstdio>
#include <string>

#include "game/levels/tools/LevelViewer.h"

int main(int argc, char** argv) {
  using namespace lurk;
  const std::string level = argc > 1 ? argv[1] : "hospital";
  const std::string outDir = argc > 2 ? argv[2] : ".";
  LevelViewer viewer(level, 960, 540);
  if (!viewer.ok()) {
    std::fprintf(stderr, "level_views: %s\n", viewer.error().c_str());
    return 2;
  }
  for (const Viewpoint& v : LevelViewpoints(level)) {
    const std::string file = outDir + "/" + level + "_" + v.name + ".png";
    if (!viewer.Save(v, file)) {
      std::fprintf(stderr, "level_views: %s\n", viewer.error().c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
