/*
 * Tests generated textures and sprites through statistics on their RGBA bytes, not through
 * reference images. Average gives the mean colour used to tell materials apart, while ColumnStep
 * and Seam measure how abruptly the picture changes from column to column. The sprite test reads
 * single pixels and alpha values directly, because there the position of the paint matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/assets/SpriteSynth.h"
#include "tools/assets/TextureSynth.h"

namespace lurk {
namespace {

struct Mean {
  float r = 0, g = 0, b = 0;
};

Mean Average(const TextureSynth::Rgba8& t) {
  Mean m;
  const size_t n = t.pixels.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    m.r += t.pixels[i * 4] / 255.0f;
    m.g += t.pixels[i * 4 + 1] / 255.0f;
    m.b += t.pixels[i * 4 + 2] / 255.0f;
  }
  m.r /= n, m.g /= n, m.b /= n;
  return m;
}

// Mean difference between the pixels of columns a and b.
float ColumnStep(const TextureSynth::Rgba8& t, int a, int b) {
  // The three colour differences are added, not averaged, so a black column beside a white one
  // scores 765 for a full 0 to 255 step.
  float sum = 0;
  for (int y = 0; y < t.height; ++y)
    for (int ch = 0; ch < 3; ++ch)
      sum += std::fabs(t.pixels[(y * t.width + a) * 4 + ch] - t.pixels[(y * t.width + b) * 4 + ch]);
  return sum / t.height;
}

// The step across the wrap, and the mean step between neighbouring columns inside.
float Seam(const TextureSynth::Rgba8& t, bool acrossWrap) {
  // Column width - 1 meets column 0 when the texture repeats, so that pair is the seam.
  if (acrossWrap) return ColumnStep(t, t.width - 1, 0);
  float sum = 0;
  for (int x = 1; x < t.width; ++x) sum += ColumnStep(t, x - 1, x);
  return sum / (t.width - 1);
}

TEST(TextureSynthTest, TexturesTileLookLikeTheirMaterialAndRepeat) {
  for (const std::string& name : TextureSynth::Names()) {
    TextureSynth::Rgba8 a, b;
    ASSERT_TRUE(TextureSynth::Generate(name, 128, 1, a)) << name;
    TextureSynth::Generate(name, 128, 1, b);
    EXPECT_EQ(a.pixels, b.pixels) << name;
    ASSERT_EQ(a.pixels.size(), 128u * 128u * 4u);
    // The wrap is judged against the texture's own roughness: with a mean inner step of 10 the
    // seam must stay below 28. The added 8 keeps nearly flat textures, whose inner step is close
    // to 0, from failing on tiny differences.
    EXPECT_LT(Seam(a, true), Seam(a, false) * 2 + 8) << name << " shows a seam where it wraps";
  }
  TextureSynth::Rgba8 t;
  TextureSynth::Generate("grass", 64, 0, t);
  Mean grass = Average(t);
  EXPECT_GT(grass.g, grass.r);
  EXPECT_GT(grass.g, grass.b);
  TextureSynth::Generate("rust", 64, 0, t);
  Mean rust = Average(t);
  EXPECT_GT(rust.r, rust.g);
  EXPECT_GT(rust.g, rust.b);
  TextureSynth::Generate("concrete", 64, 0, t);
  Mean concrete = Average(t);
  EXPECT_NEAR(concrete.r, concrete.b, 0.05f);
  EXPECT_FALSE(TextureSynth::Generate("velvet", 64, 0, t));
  EXPECT_FALSE(TextureSynth::Generate("tiles", 100, 0, t)) << "sizes are powers of two";
}

// The overlay must leave the middle of the screen readable; the crouch arrows are mirror images.
TEST(SpriteSynthTest, BloodOverlayFramesTheScreenAndArrowsMirror) {
  TextureSynth::Rgba8 blood, down, up;
  ASSERT_TRUE(SpriteSynth::Generate("blood_overlay", blood));
  // Pixels are stored row by row with four bytes each, and offset 3 is the alpha.
  auto alpha = [](const TextureSynth::Rgba8& t, int x, int y) { return t.pixels[(y * t.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(blood, blood.width / 2, blood.height / 2), 0);
  EXPECT_GT(alpha(blood, 2, 2), 200);
  EXPECT_GT(blood.pixels[(2 * blood.width + 2) * 4], blood.pixels[(2 * blood.width + 2) * 4 + 1] * 4) << "red";
  ASSERT_TRUE(SpriteSynth::Generate("crouch_down", down));
  ASSERT_TRUE(SpriteSynth::Generate("crouch_up", up));
  EXPECT_NE(down.pixels, up.pixels);
  for (int y = 0; y < down.height; ++y)
    EXPECT_EQ(alpha(down, 32, y), alpha(up, 32, down.height - 1 - y)) << y;
  EXPECT_FALSE(SpriteSynth::Generate("nothing", down));
}

}  // namespace
}  // namespace lurk
