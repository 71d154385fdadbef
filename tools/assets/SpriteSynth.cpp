/*
 * Draws the interface pictures from formulas. Generate picks a shader by name, and Paint runs it
 * once for each pixel and packs the colour it returns into bytes. Most shaders build shapes from
 * distances (Box, Segment, or a circle through hypot) that Ink turns into soft coverage. Taking
 * the max of coverages joins shapes, and multiplying by one minus a coverage cuts a hole. No state
 * is kept between calls, so a name gives the same pixels each time. Names repeats the names
 * Generate knows, so a new picture has to be added to both.
 */
#include "tools/assets/SpriteSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace lurk::SpriteSynth {

namespace {

// Channels are nominally 0..1 with alpha not multiplied in. Shaders may overshoot, because Paint
// clamps.
struct Rgba {
  float r, g, b, a;
};

// `shade(u, v)` over the unit square, u right and v down.
TextureSynth::Rgba8 Paint(int size, const std::function<Rgba(float, float)>& shade) {
  TextureSynth::Rgba8 out;
  out.width = out.height = size;
  // The cast comes first so that the whole product is computed in size_t rather than int.
  out.pixels.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples are taken at pixel centres, so a picture is treated alike on both sides: at size
      // 64 the first u is 0.5/64 and the last 63.5/64.
      const Rgba c = shade((x + 0.5f) / size, (y + 0.5f) / size);
      std::uint8_t* p = &out.pixels[(static_cast<size_t>(y) * size + x) * 4];
      const float channels[4] = {c.r, c.g, c.b, c.a};
      // Clamping has to come before the cast, since converting an out-of-range float to a byte is
      // undefined. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
      for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(channels[k], 0.0f, 1.0f) * 255 + 0.5f);
    }
  return out;
}

// Rises from 0 at a to 1 at b with a flat slope at both ends. The limits must differ, or the
// division is by zero.
float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Smooth value noise on a `cells` grid, in 0..1.
float Noise(float u, float v, int cells, std::uint32_t seed) {
  // Mixes a grid point into a repeatable value. Unsigned arithmetic is needed because the products
  // are meant to wrap, and another seed gives another pattern. The low 16 bits divided by 65535
  // cover 0..1 with both ends included.
  auto hash = [seed](int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  // Easing the fractions flattens the slope at the grid lines, which would otherwise show as
  // creases. The grid does not wrap, so opposite edges of the picture do not match.
  const float fx = SmoothStep(0, 1, x - x0), fy = SmoothStep(0, 1, y - y0);
  const float top = hash(x0, y0) + (hash(x0 + 1, y0) - hash(x0, y0)) * fx;
  const float bottom = hash(x0, y0 + 1) + (hash(x0 + 1, y0 + 1) - hash(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Distance from (u, v) to the segment a-b.
float Segment(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  // Projects the point on the line and clamps to the ends, which gives strokes round caps. For the
  // segment (0.5, 0.4)-(0.5, 0.12) and the point (0.5, 0.8), t is about -1.43, clamps to 0, and
  // the distance is 0.4 to the first end. The two ends must differ, or this divides by zero.
  const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

// A white chevron pointing down (or up) in a thin ring.
Rgba Arrow(float u, float v, bool down) {
  // Mirroring v lets one set of chevron coordinates serve both directions.
  const float y = down ? v : 1 - v;
  // The absolute difference between the distance to the centre and the radius is the distance to
  // the circle's line, not to its disc. The stroke ends 0.03 from that line, at 0.47, so it stays
  // inside the square's 0.5.
  const float ring = std::fabs(std::hypot(u - 0.5f, v - 0.5f) - 0.44f);
  const float chevron = std::min(Segment(u, y, 0.3f, 0.4f, 0.5f, 0.62f), Segment(u, y, 0.5f, 0.62f, 0.7f, 0.4f));
  const float a = std::max(1 - SmoothStep(0.015f, 0.03f, ring), 1 - SmoothStep(0.045f, 0.06f, chevron));
  return {1, 1, 1, a};
}

// Distance to a rectangle, 0 everywhere inside it and not negative there. Subtracting a margin
// from the result therefore grows the box and rounds its corners, while a hollow box needs a
// second, smaller one cut out, as in Battery.
float Box(float u, float v, float x0, float y0, float x1, float y1) {
  const float dx = std::max({x0 - u, u - x1, 0.0f}), dy = std::max({y0 - v, v - y1, 0.0f});
  return std::hypot(dx, dy);
}

// 1 on a shape at distance d with a soft edge of a pixel or two.
float Ink(float d, float edge = 0.02f) { return 1 - SmoothStep(edge * 0.5f, edge, d); }

// A battery lying on its side: outline, terminal and `cells` of four bars filled.
Rgba Battery(float u, float v, int cells, Rgba fill) {
  // The large box minus the smaller one leaves a frame 0.04 wide.
  const float outline = Ink(Box(u, v, 0.12f, 0.3f, 0.82f, 0.7f)) * (1 - Ink(Box(u, v, 0.16f, 0.34f, 0.78f, 0.66f), 0.01f));
  const float terminal = Ink(Box(u, v, 0.82f, 0.42f, 0.9f, 0.58f));
  float bar = 0;
  for (int i = 0; i < cells; ++i) {
    // Bars are 0.11 wide with gaps of 0.04. The fourth spans 0.64 to 0.75, within the inner edge
    // at 0.78; a fifth would start at 0.79 and hit the frame.
    const float x0 = 0.19f + 0.15f * static_cast<float>(i);
    bar = std::max(bar, Ink(Box(u, v, x0, 0.38f, x0 + 0.11f, 0.62f), 0.01f));
  }
  const float frame = std::max(outline, terminal);
  // The stronger coverage decides the colour, with no blending. On a tie, such as two zeros
  // outside the battery, the pixel is white.
  if (bar > frame) return {fill.r, fill.g, fill.b, bar};
  return {1, 1, 1, frame};
}

// The flashlight seen from the side, its beam fanning out to the right.
Rgba FlashlightPicture(float u, float v) {
  const float handle = Ink(Box(u, v, 0.1f, 0.44f, 0.42f, 0.56f));
  const float head = Ink(Segment(u, v, 0.42f, 0.5f, 0.52f, 0.5f) - 0.1f);
  // The beam's half-width grows with u, from 0.035 at 0.55 to 0.35 at the right edge, while its
  // alpha fades from 0.35 to 0.
  const float beam = (u > 0.55f && std::fabs(v - 0.5f) < (u - 0.5f) * 0.7f) ? 0.35f * (1 - (u - 0.55f) / 0.45f) : 0;
  const float a = std::max({handle, head, beam});
  // The beam alone keeps blue at 0.85 and looks warm, while the body goes to white. Where handle
  // and head overlap the sum reaches 1.15, which Paint clamps.
  return {1, 1, 0.85f + 0.15f * (handle + head), a};
}

// A key: a ring bow and a toothed blade.
Rgba KeyPicture(float u, float v, Rgba tint) {
  // Subtracting 0.03 from the distance to the circle makes a band from radius 0.09 to 0.15, plus
  // the soft edge.
  const float bow = Ink(std::fabs(std::hypot(u - 0.28f, v - 0.5f) - 0.12f) - 0.03f);
  const float blade = Ink(Box(u, v, 0.4f, 0.47f, 0.88f, 0.53f));
  const float teeth = std::max(Ink(Box(u, v, 0.7f, 0.53f, 0.75f, 0.64f)), Ink(Box(u, v, 0.8f, 0.53f, 0.85f, 0.6f)));
  return {tint.r, tint.g, tint.b, std::max({bow, blade, teeth})};
}

// A sheet of paper with a figure-like scribble.
Rgba PaperPicture(float u, float v) {
  const float sheet = Ink(Box(u, v, 0.25f, 0.15f, 0.75f, 0.85f));
  // The strokes start at (0.62, 0.42), the rightmost point of the circle (0.5 + 0.12), so arc and
  // strokes join. Cutting at v = 0.5 removes the bottom of the circle.
  const float scribble = Ink(std::fabs(std::hypot(u - 0.5f, v - 0.42f) - 0.12f) - 0.02f) * (v < 0.5f ? 1.0f : 0.0f) +
                         Ink(Segment(u, v, 0.62f, 0.42f, 0.4f, 0.7f) - 0.02f) + Ink(Segment(u, v, 0.4f, 0.7f, 0.62f, 0.7f) - 0.02f);
  // Overlapping strokes add up to more than 1, hence the cap. Multiplying by the sheet keeps ink
  // off the transparent part.
  const float ink = std::min(scribble, 1.0f) * sheet;
  return {0.95f - 0.8f * ink, 0.93f - 0.8f * ink, 0.86f - 0.75f * ink, sheet};
}

// An access card with a chip.
Rgba CardPicture(float u, float v) {
  const float card = Ink(Box(u, v, 0.15f, 0.28f, 0.85f, 0.72f) - 0.03f);
  const float chip = Ink(Box(u, v, 0.25f, 0.4f, 0.38f, 0.55f));
  // The chip changes only the colour. Alpha comes from the card alone, so the chip must lie within
  // it to be seen.
  return {0.55f + 0.4f * chip, 0.7f + 0.2f * chip, 0.9f - 0.5f * chip, card};
}

// A crowbar: a long shaft bent into a hook at one end.
Rgba CrowbarPicture(float u, float v) {
  const float shaft = Ink(Segment(u, v, 0.2f, 0.8f, 0.75f, 0.25f) - 0.03f);
  // Only the right part of the ring is kept. The shaft's end at (0.75, 0.25) is about 0.086 from
  // the ring's centre, inside the band of 0.055 to 0.105, so hook and shaft meet.
  const float hook = Ink(std::fabs(std::hypot(u - 0.68f, v - 0.2f) - 0.08f) - 0.025f) * (u > 0.66f ? 1.0f : 0.0f);
  return {0.75f, 0.2f, 0.15f, std::max(shaft, hook)};
}

// A little booklet: two pages and lines.
Rgba BookletPicture(float u, float v) {
  const float pages = Ink(Box(u, v, 0.2f, 0.25f, 0.8f, 0.75f));
  const float spine = Ink(Box(u, v, 0.49f, 0.25f, 0.51f, 0.75f), 0.01f);
  float lines = 0;
  for (int i = 0; i < 4; ++i) {
    // Lines start at v = 0.36, 0.46, 0.56 and 0.66, the last ending at 0.675, above the page's
    // lower edge at 0.75.
    const float y = 0.36f + 0.1f * static_cast<float>(i);
    lines = std::max({lines, Ink(Box(u, v, 0.27f, y, 0.44f, y + 0.015f), 0.01f), Ink(Box(u, v, 0.56f, y, 0.73f, y + 0.015f), 0.01f)});
  }
  const float dark = std::max(spine, lines) * pages;
  return {0.9f - 0.7f * dark, 0.85f - 0.7f * dark, 0.7f - 0.6f * dark, pages};
}

// A padlock opening: the unlock control beside a locked door.
Rgba UnlockPicture(float u, float v) {
  const float ring = Ink(std::fabs(std::hypot(u - 0.5f, v - 0.5f) - 0.44f) - 0.01f);
  const float body = Ink(Box(u, v, 0.33f, 0.48f, 0.67f, 0.74f));
  // The shackle is cut at v = 0.44 and the body's soft edge begins at 0.46, so a thin gap shows
  // the lock as open. Its centre also sits left of the body's.
  const float shackle = Ink(std::fabs(std::hypot(u - 0.42f, v - 0.42f) - 0.1f) - 0.02f) * (v < 0.44f ? 1.0f : 0.0f);
  return {1, 1, 1, std::max({ring, body, shackle})};
}

// A cross in a ring: closes a panel.
Rgba ClosePicture(float u, float v) {
  const float ring = Ink(std::fabs(std::hypot(u - 0.5f, v - 0.5f) - 0.44f) - 0.01f);
  // Taking the nearer of the two strokes before Ink joins them into one shape.
  const float cross = Ink(std::min(Segment(u, v, 0.32f, 0.32f, 0.68f, 0.68f), Segment(u, v, 0.68f, 0.32f, 0.32f, 0.68f)) - 0.03f);
  return {1, 1, 1, std::max(ring, cross)};
}

// A satchel: the inventory button.
Rgba SatchelPicture(float u, float v) {
  const float bag = Ink(Box(u, v, 0.22f, 0.38f, 0.78f, 0.8f) - 0.03f);
  const float strap = Ink(std::fabs(std::hypot(u - 0.5f, v - 0.38f) - 0.16f) - 0.025f) * (v < 0.38f ? 1.0f : 0.0f);
  const float flap = Ink(Segment(u, v, 0.22f, 0.52f, 0.78f, 0.52f) - 0.015f);
  // The picture is all white, so the flap can show only through alpha, which drops to 0.4 along
  // its line.
  return {1, 1, 1, std::max({bag * (1 - 0.6f * flap), strap})};
}

// The farm's items and controls.
Rgba JerrycanPicture(float u, float v) {
  const float body = Ink(Box(u, v, 0.28f, 0.3f, 0.72f, 0.85f) - 0.03f);
  const float handle = Ink(Box(u, v, 0.4f, 0.15f, 0.6f, 0.3f) - 0.02f) * (1 - Ink(Box(u, v, 0.45f, 0.2f, 0.55f, 0.27f)));
  const float cross = Ink(Segment(u, v, 0.35f, 0.4f, 0.65f, 0.78f) - 0.015f) + Ink(Segment(u, v, 0.65f, 0.4f, 0.35f, 0.78f) - 0.015f);
  // Both strokes are 1 where they cross. Without the cap the factor there would be 1 - 0.5 * 2 =
  // 0, a hole in the can, instead of 0.5.
  return {0.8f, 0.15f, 0.1f, std::max(body * (1 - 0.5f * std::min(cross, 1.0f)), handle)};
}

Rgba HammerPicture(float u, float v) {
  const float handle = Ink(Segment(u, v, 0.3f, 0.85f, 0.6f, 0.3f) - 0.035f);
  const float head = Ink(Segment(u, v, 0.45f, 0.18f, 0.78f, 0.38f) - 0.06f);
  return {0.8f, 0.75f, 0.7f, std::max(handle, head)};
}

Rgba PliersPicture(float u, float v) {
  const float a = Ink(Segment(u, v, 0.3f, 0.85f, 0.55f, 0.35f) - 0.03f);
  const float b = Ink(Segment(u, v, 0.7f, 0.85f, 0.45f, 0.35f) - 0.03f);
  // The two handles cross at (0.5, 0.45), and the jaws start just above so that the three parts
  // join.
  const float jaws = Ink(Segment(u, v, 0.5f, 0.4f, 0.5f, 0.12f) - 0.05f);
  return {0.7f, 0.75f, 0.8f, std::max({a, b, jaws})};
}

Rgba ScrewdriverPicture(float u, float v) {
  const float grip = Ink(Segment(u, v, 0.25f, 0.8f, 0.45f, 0.6f) - 0.07f);
  // Starts where the grip ends and runs along the same diagonal, so the tool is straight.
  const float blade = Ink(Segment(u, v, 0.45f, 0.6f, 0.8f, 0.25f) - 0.02f);
  return {0.9f, 0.8f, 0.2f, std::max(grip, blade)};
}

Rgba RemotePicture(float u, float v) {
  const float box = Ink(Box(u, v, 0.35f, 0.3f, 0.65f, 0.85f) - 0.03f);
  const float aerial = Ink(Segment(u, v, 0.6f, 0.3f, 0.65f, 0.1f) - 0.015f);
  const float button = Ink(std::hypot(u - 0.5f, v - 0.45f) - 0.07f);
  // The button is a transparent hole, as the body has a single colour.
  return {0.85f, 0.85f, 0.85f, std::max({box * (1 - button), aerial})};
}

Rgba BellPicture(float u, float v) {
  // Stretching v by 1.3 flattens the circle to a half-height of about 0.23. The cut at 0.7 falls
  // behind the rim, which hides it.
  const float dome = Ink(std::hypot(u - 0.5f, (v - 0.55f) * 1.3f) - 0.3f) * (v < 0.7f ? 1.0f : 0.0f);
  const float rim = Ink(Box(u, v, 0.18f, 0.68f, 0.82f, 0.74f));
  const float clapper = Ink(std::hypot(u - 0.5f, v - 0.8f) - 0.06f);
  return {1, 0.9f, 0.5f, std::max({dome, rim, clapper})};
}

Rgba FlamePicture(float u, float v) {
  // Scaling u by 1.6 narrows the shape to about 0.16 on either side of the middle.
  const float flame = Ink(std::hypot((u - 0.5f) * 1.6f, v - 0.62f - 0.25f * std::max(0.0f, 0.62f - v)) - 0.25f);
  return {1, 0.6f, 0.2f, flame};
}

Rgba CarPicture(float u, float v) {
  const float body = Ink(Box(u, v, 0.12f, 0.45f, 0.88f, 0.7f) - 0.03f);
  const float cabin = Ink(Box(u, v, 0.3f, 0.28f, 0.7f, 0.47f) - 0.03f);
  // Centred near the body's lower edge, so with one colour for everything only the lower part of
  // each wheel stands out.
  const float wheels = Ink(std::min(std::hypot(u - 0.3f, v - 0.72f), std::hypot(u - 0.7f, v - 0.72f)) - 0.09f);
  return {1, 1, 1, std::max({body, cabin, wheels})};
}

// The order matters: Generate draws index + 1 bars.
const char* const BATTERY_LEVELS[] = {"battery_1", "battery_2", "battery_3", "battery_4"};

}  // namespace

std::vector<std::string> Names() {
  return {"blood_overlay", "crouch_down", "crouch_up", "battery_1", "battery_2", "battery_3", "battery_4",
          "battery_blink", "battery_empty", "flashlight_button", "item_key", "item_master_key", "item_flashlight",
          "item_papers", "item_card", "item_crowbar", "item_infos", "unlock_button", "close_button", "inventory_button",
          "item_jerrycan", "item_hammer", "item_pliers", "item_screwdriver", "item_remote", "fuel_button", "bell_button",
          "release_button", "halt_button", "heat_icon", "spin_button"};
}

// Tries the special names first and the table last. An unknown name returns false and leaves `out`
// untouched.
bool Generate(const std::string& name, TextureSynth::Rgba8& out) {
  if (name == "blood_overlay") {
    out = Paint(256, [](float u, float v) {
      // Strongest in the corners, ragged towards the middle, with darker clots.
      const float edge = std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2;
      const float round = std::hypot(u - 0.5f, v - 0.5f) * 1.6f;
      const float ragged = Noise(u, v, 6, 11) * 0.35f + Noise(u, v, 20, 12) * 0.15f;
      // The noise term lies between -0.2 and 0.3. At the centre the sum is at most about 0.3,
      // below 0.55, so the middle stays clear whatever the noise. In a corner `round` is about
      // 1.13, so the sum is at least about 0.93 and alpha stays above 0.9.
      const float a = SmoothStep(0.55f, 1.0f, std::max(edge * 0.8f, round) + ragged - 0.2f);
      const float clot = Noise(u, v, 14, 13);
      const float dark = 0.35f + 0.3f * (1 - clot);
      return Rgba{dark, 0.02f, 0.02f, a};
    });
    return true;
  }
  if (name == "crouch_down" || name == "crouch_up") {
    const bool down = name == "crouch_down";
    out = Paint(64, [down](float u, float v) { return Arrow(u, v, down); });
    return true;
  }
  for (int i = 0; i < 4; ++i)
    if (name == BATTERY_LEVELS[i]) {
      // The last remaining bar is orange, fuller batteries are green.
      const Rgba fill = i == 0 ? Rgba{0.95f, 0.6f, 0.2f, 1} : Rgba{0.55f, 0.9f, 0.4f, 1};
      out = Paint(64, [i, fill](float u, float v) { return Battery(u, v, i + 1, fill); });
      return true;
    }
  if (name == "battery_blink" || name == "battery_empty") {
    // The blink picture has one red bar. With 0 cells the loop in Battery draws nothing and only
    // the white frame remains.
    const int cells = name == "battery_blink" ? 1 : 0;
    out = Paint(64, [cells](float u, float v) { return Battery(u, v, cells, Rgba{0.95f, 0.15f, 0.1f, 1}); });
    return true;
  }
  // std::function lets plain shaders and lambdas that fix a tint or direction share one table.
  // Several names deliberately map to the same picture.
  const std::pair<const char*, std::function<Rgba(float, float)>> pictures[] = {
      {"flashlight_button", FlashlightPicture},
      {"item_flashlight", FlashlightPicture},
      {"item_key", [](float u, float v) { return KeyPicture(u, v, {0.85f, 0.72f, 0.35f, 1}); }},
      {"item_master_key", [](float u, float v) { return KeyPicture(u, v, {0.95f, 0.35f, 0.25f, 1}); }},
      {"item_papers", PaperPicture},
      {"item_card", CardPicture},
      {"item_crowbar", CrowbarPicture},
      {"item_infos", BookletPicture},
      {"unlock_button", UnlockPicture},
      {"close_button", ClosePicture},
      {"inventory_button", SatchelPicture},
      {"item_jerrycan", JerrycanPicture},
      {"item_hammer", HammerPicture},
      {"item_pliers", PliersPicture},
      {"item_screwdriver", ScrewdriverPicture},
      {"item_remote", RemotePicture},
      {"fuel_button", JerrycanPicture},
      {"bell_button", BellPicture},
      {"release_button", [](float u, float v) { return Arrow(u, v, true); }},
      {"halt_button", CarPicture},
      {"heat_icon", FlamePicture},
      {"spin_button", ScrewdriverPicture},
  };
  for (const auto& [picture, shade] : pictures)
    if (name == picture) {
      out = Paint(64, shade);
      return true;
    }
  return false;
}

}  // namespace lurk::SpriteSynth
