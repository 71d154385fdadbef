// The hospital through the real renderer, offscreen and small: what must stay lit stays lit
// (no wall, floor or piece of furniture left out by the rooms the camera sees), and what must
// stay dark stays dark (the power cut leaves only the flashlight's pool).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <stb/stb_image.h>
#include <unistd.h>

#include "game/levels/tools/LevelViewer.h"

namespace lurk {
namespace {

struct Shade {
  double mean = 0, centre = 0, corners = 0, black = 0;  // black: share of pixels below 4 of 255
};

Shade ShadeOf(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  unsigned char* p = stbi_load(file.string().c_str(), &w, &h, &channels, 1);
  Shade s;
  if (p == nullptr) return s;
  auto box = [&](double x0, double y0, double x1, double y1) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n) sum += p[y * w + x];
    return n > 0 ? sum / n : 0.0;
  };
  s.mean = box(0, 0, 1, 1);
  s.centre = box(0.4, 0.4, 0.6, 0.6);
  s.corners = std::max({box(0, 0, 0.1, 0.1), box(0.9, 0, 1, 0.1), box(0, 0.9, 0.1, 1), box(0.9, 0.9, 1, 1)});
  int black = 0;
  for (int i = 0; i < w * h; ++i) black += p[i] < 4 ? 1 : 0;
  s.black = static_cast<double>(black) / (w * h);
  stbi_image_free(p);
  return s;
}

TEST(LevelPictures, TheHospitalStaysLitWhereItsLightsFallAndDarkInThePowerCut) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lurk-level-pictures-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  LevelViewer viewer("hospital", 240, 135);
  ASSERT_TRUE(viewer.ok()) << viewer.error();
  struct Case {
    const char* view;
    double minMean, maxMean, minCentre, maxCorners, maxBlack;
  };
  // From the pictures looked at (mean brightness 0-255 at 960 x 540): ward 1 58, the corpse
  // room 57, the north corridor 68, the nurses' station through its opening 48; in the power
  // cut 17, the flashlight's pool 35-55, corners 1.
  const Case cases[] = {
      {"ward_1", 45, 255, 40, 255, 0.02},
      {"corpse_room", 45, 255, 60, 255, 0.02},
      {"north_corridor", 55, 255, 40, 255, 0.05},
      {"nurses_station_opening", 35, 255, 60, 255, 0.03},  // a room seen from the next one
      {"ward_1_power_cut", 5, 25, 35, 6, 1},
      {"north_corridor_power_cut", 5, 25, 25, 6, 1},
  };
  for (const Case& c : cases) {
    const Viewpoint* view = nullptr;
    for (const Viewpoint& v : LevelViewpoints("hospital"))
      if (v.name == c.view) view = &v;
    ASSERT_NE(view, nullptr) << c.view;
    const std::filesystem::path file = dir / (std::string(c.view) + ".png");
    ASSERT_TRUE(viewer.Save(*view, file.string())) << viewer.error();
    const Shade s = ShadeOf(file);
    EXPECT_GE(s.mean, c.minMean) << c.view;
    EXPECT_LE(s.mean, c.maxMean) << c.view;
    EXPECT_GE(s.centre, c.minCentre) << c.view;
    EXPECT_LE(s.corners, c.maxCorners) << c.view;
    EXPECT_LE(s.black, c.maxBlack) << c.view << ": black where something should be drawn";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lurk
