// Small scenes drawn offscreen with software GL and checked by their pixels.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDrawList.h"

namespace lurk {
namespace {

// Pixel positions in the fixture's tests derive from this size; Centre, for one, reads pixel (48,
// 32).
constexpr int W = 96;
constexpr int H = 64;

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

// The window and renderer are created once and shared by the tests of this fixture, while the
// frame and the grey material are made afresh for each. A test fills the frame, calls Draw and
// reads pixels, often changing one value between two draws so that the difference shows its
// effect.
class GlRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    WindowOptions options;
    options.width = W;
    options.height = H;
    options.offscreen = true;
    // release() hands ownership to the static pointers, so TearDownTestSuite has to delete them.
    window = Window::Create(options, error).release();
    ASSERT_NE(window, nullptr) << error;
    renderer = Renderer::Create(false, error).release();
    ASSERT_NE(renderer, nullptr) << error;
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the window and its GL context still exist for freeing GL
    // objects.
    delete renderer;
    delete window;
    renderer = nullptr;
    window = nullptr;
  }

  void SetUp() override {
    // When the suite's set-up failed, this stops each test before it uses a null renderer.
    ASSERT_NE(renderer, nullptr);
    // Shader globals and keywords are shared by the whole process, so values set by one test would
    // otherwise leak into the next.
    Shader::ResetGlobals();
    frame = {};
    frame.camera.pixelWidth = W;
    frame.camera.pixelHeight = H;
    frame.camera.nearClip = 0.1f;
    frame.camera.farClip = 100.0f;
    frame.camera.clearColor = {0, 0, 0, 1};
    frame.ambient = {0, 0, 0, 1};
    grey = std::make_shared<Material>("grey");
    grey->color = {0.8f, 0.8f, 0.8f, 1};
  }

  // The draw item holds the address of the material, so the material must live until the last Draw
  // that lists it. A change to the material between draws therefore shows in the next picture.
  void Add(PrimitiveType type, const glm::mat4& model, const Material& material) {
    auto mesh = Primitives::Get(type);
    frame.draws.push_back({mesh.get(), &material, model, mesh->bounds().Transformed(model), true});
  }
  // The scale is applied before the translation, so p stays the centre whatever the scale.
  static glm::mat4 At(const glm::vec3& p, const glm::vec3& scale = glm::vec3(1.0f)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
  }
  Picture Draw() {
    // The globals are copied into the frame at every draw, so a Shader value set between two calls
    // counts from the next one.
    frame.globals = GlobalShading::FromShader();
    renderer->Render(frame, W, H);
    return renderer->ReadOutput();
  }
  static Color Centre(const Picture& image) { return image.Pixel(W / 2, H / 2); }

  static inline Window* window = nullptr;
  static inline Renderer* renderer = nullptr;
  RenderFrame frame;
  std::shared_ptr<Material> grey;
};

TEST_F(GlRender, LitObjectIsLitAndBackgroundIsClearColour) {
  Add(PrimitiveType::Cube, At({0, 0, 3}), *grey);
  float dark = Brightness(Centre(Draw()));
  EXPECT_LT(dark, 0.02f) << "no light, no ambient";

  frame.lights.push_back({LightType::Point, {0, 0, 1}, {0, 0, 1}, Color::White(), 1.0f, 5.0f, 30.0f, false});
  Picture lit = Draw();
  EXPECT_GT(Brightness(Centre(lit)), 0.3f);
  EXPECT_LT(Brightness(lit.Pixel(1, 1)), 0.01f) << "corner shows the clear colour";
  EXPECT_EQ(renderer->stats().visibleDraws, 1);

  // The light points at the box only inside its range and, for a spot, its cone.
  frame.lights[0].range = 1.2f;
  // A unit cube centred at z 3 has its near face at 2.5, which is 1.5 from the light at z 1: a
  // range of 1.2 falls short, the earlier 5 reaches it.
  EXPECT_LT(Brightness(Centre(Draw())), 0.02f) << "out of range";
  // The spot points along +y, 90 degrees away from the box, far outside its 30 degree cone.
  frame.lights[0] = {LightType::Spot, {0, 0, 1}, {0, 1, 0}, Color::White(), 1.0f, 5.0f, 30.0f, false};
  EXPECT_LT(Brightness(Centre(Draw())), 0.02f) << "spot pointing away";
  frame.lights[0].direction = {0, 0, 1};
  EXPECT_GT(Brightness(Centre(Draw())), 0.3f) << "spot pointing at it";
  // Range and angle are 0 here, yet the light must still reach the box, since a directional light
  // uses neither.
  frame.lights[0] = {LightType::Directional, {}, {0, 0, 1}, {1, 0, 0, 1}, 1.0f, 0.0f, 0.0f, false};
  Color red = Centre(Draw());
  EXPECT_GT(red.r, 0.5f);
  EXPECT_LT(red.g, 0.05f) << "light colour tints the surface";
  // Beside a light the pixels add up, the directional one (added up by the vertices) lights
  // the face once, with the same strength.
  frame.lights.push_back({LightType::Point, {0, 0, 1}, {0, 0, 1}, {0, 1, 0, 1}, 1.0f, 5.0f, 30.0f, false});
  Color both = Centre(Draw());
  EXPECT_NEAR(both.r, red.r, 0.02f);
  EXPECT_GT(both.g, 0.3f);
}

TEST_F(GlRender, BakedLightShinesByItsGroupAndTheBakedLightsDoNotLightItTwice) {
  // A box whose vertices carry 0.5 of group 1 and are fully open to the ambient light.
  const auto cube = Primitives::Get(PrimitiveType::Cube);
  // The mesh is a copy of the cube's vertices and indices, so the baked light does not end up on
  // the shared primitive.
  Mesh baked(cube->vertices(), cube->indices());
  ASSERT_TRUE(baked.SetBakedLight(std::vector<VertexLight>(baked.vertices().size(), {{0.0f, 0.5f, 0.0f, 1.0f}}),
                                  {{"other", "hall"}, {1.0f, 1.0f}}));
  const glm::mat4 model = At({0, 0, 3});
  DrawItem d{&baked, grey.get(), model, baked.bounds().Transformed(model), true};
  d.baked = true;
  // groups maps a slot of the mesh to an index in frame.lightGroups. The mesh lists other, hall
  // and the frame lists hall, other, so slot 0 goes to 1 and slot 1 to 0. With the order mixed up,
  // the 0.5 in slot 1 would meet the black group and the box would stay dark.
  d.groups[0] = 1;
  d.groups[1] = 0;
  frame.draws.push_back(d);
  frame.lightGroups = {{"hall", {1, 1, 1}}, {"other", {0, 0, 0}}};
  const float lit = Brightness(Centre(Draw()));
  // Ambient and lights are absent, so the result is 0.8 * 0.5 * 1 = 0.4, and 0.2 once the group is
  // dimmed to half.
  EXPECT_NEAR(lit, 0.8f * 0.5f, 0.03f) << "albedo times the baked share of the group";
  frame.lightGroups[0].light = {0.5f, 0.5f, 0.5f};
  EXPECT_NEAR(Brightness(Centre(Draw())), lit * 0.5f, 0.03f) << "the group dimmed to half";
  frame.lightGroups[0].light = {0, 0, 0};
  EXPECT_LT(Brightness(Centre(Draw())), 0.02f) << "the group off";
  // A light of its own groups in front of it adds nothing more to it; any other does.
  frame.lights.push_back({LightType::Point, {0, 0, 1}, {0, 0, 1}, Color::White(), 1.0f, 5.0f, 30.0f, false, true, 0});
  // The light is marked as baked with group 0, which the draw already carries in its vertices, so
  // it is left out for this object even though the group is dark.
  EXPECT_LT(Brightness(Centre(Draw())), 0.02f);
  frame.lights[0].group = 2;  // a static light of a group baked elsewhere lights it per pixel
  EXPECT_GT(Brightness(Centre(Draw())), 0.3f);
  // Without the baked mark the light counts per pixel.
  frame.lights[0].baked = false;
  EXPECT_GT(Brightness(Centre(Draw())), 0.3f);
}

TEST_F(GlRender, AProbeLightsAWholeObjectByItsGroupAndFromItsDirection) {
  // The camera looks at the box's -z face; the probe's light comes from -z or from +y.
  const glm::mat4 model = At({0, 0, 3});
  const Mesh& cube = *Primitives::Get(PrimitiveType::Cube);
  DrawItem d{&cube, grey.get(), model, cube.bounds().Transformed(model), true};
  d.baked = true;
  d.groups[0] = 0;
  // The first component belongs to groups[0], here the hall, so the whole box gets 0.5 of that
  // group's light without any baked vertices.
  d.probe = {0.5f, 0, 0, 1};
  frame.draws.push_back(d);
  frame.lightGroups = {{"hall", {1, 1, 1}}};
  struct Case {
    glm::vec4 direction;
    float brightness;
    const char* what;
  };
  // The fourth number of the direction is the share of light that comes from that side. From
  // above, the 0.6 misses the face seen by the camera, whose normal is at right angles to it, and
  // 0.4 remains: 0.8 * 0.5 * 0.4 = 0.16. With a share of 0, or facing the light, the face gets the
  // full 0.4.
  const Case cases[] = {{{0, 0, 0, 0}, 0.8f * 0.5f, "light from all round"},
                        {{0, 0, -1, 0.6f}, 0.8f * 0.5f, "facing the light"},
                        {{0, 1, 0, 0.6f}, 0.8f * 0.5f * 0.4f, "the light from above: the bounced part only"}};
  for (const Case& c : cases) {
    frame.draws[0].probeDirection = c.direction;
    EXPECT_NEAR(Brightness(Centre(Draw())), c.brightness, 0.03f) << c.what;
  }
  frame.lightGroups[0].light = {0, 0, 0};
  EXPECT_LT(Brightness(Centre(Draw())), 0.02f) << "the group off";
}

TEST_F(GlRender, FogDarkensWithDistanceUpToItsEnd) {
  // Full ambient light gives the surface the same brightness at every distance, so the fog alone
  // makes the difference.
  frame.ambient = {1, 1, 1, 1};
  frame.fog = {true, {0, 0, 0, 1}, 2.0f, 20.0f};
  auto brightnessAt = [&](float z) {
    frame.draws.clear();
    // The cube grows with z and so fills the same part of the view each time. Its near face lies
    // at z - 0.2 * z: for z 19 that is 15.2, still before the fog's end at 20, and for z 30 it is
    // 24, past it.
    Add(PrimitiveType::Cube, At({0, 0, z}, glm::vec3(z * 0.4f)), *grey);
    return Brightness(Centre(Draw()));
  };
  float nearB = brightnessAt(3.0f), midB = brightnessAt(10.0f), farB = brightnessAt(19.0f), pastB = brightnessAt(30.0f);
  EXPECT_GT(nearB, midB + 0.15f);
  EXPECT_GT(midB, farB + 0.15f);
  EXPECT_LT(pastB, 0.01f) << "past the end distance only the fog colour is left";
  frame.fog.enabled = false;
  EXPECT_GT(brightnessAt(30.0f), 0.7f);
}

TEST_F(GlRender, FlashlightSpotCastsAShadow) {
  // A floor lit from above by a spot, with a box held between them over the floor's centre.
  Add(PrimitiveType::Plane, At({0, 0, 0}), *grey);
  frame.camera.position = {0, 6, -0.01f};
  frame.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // pitch down
  frame.lights.push_back({LightType::Spot, {0, 4, 0}, {0, -1, 0}, Color::White(), 1.5f, 10.0f, 80.0f, true});
  // The picture without the box has to be taken before the box joins the frame; it is the
  // reference for the checks below.
  Picture unshadowed = Draw();
  Add(PrimitiveType::Cube, At({0, 2, 0}, glm::vec3(0.8f)), *grey);
  frame.draws.back().castShadows = true;
  Picture shadowed = Draw();
  EXPECT_TRUE(renderer->stats().shadowDrawn);

  // A floor point beside the box (not hidden by it from the camera) but inside its shadow.
  glm::vec3 floorPoint(0.0f, 0.0f, 0.75f);
  // The box top is at y 2.4 with half width 0.4. From the light at y 4 its shadow reaches 0.4 * 4
  // / 1.6 = 1.0 on the floor, while from the camera at y 6 the box hides only 0.4 * 6 / 3.6 =
  // 0.67. A point at 0.75 is therefore both visible and in shadow.
  glm::vec3 s = frame.camera.WorldToScreenPoint(floorPoint);
  // Screen points count y from the bottom and picture rows count from the top, hence the flip: y
  // 10 becomes row 64 - 1 - 10 = 53.
  int x = static_cast<int>(s.x), y = H - 1 - static_cast<int>(s.y);
  EXPECT_GT(Brightness(unshadowed.Pixel(x, y)), 0.2f);
  EXPECT_LT(Brightness(shadowed.Pixel(x, y)), Brightness(unshadowed.Pixel(x, y)) * 0.3f);
  // Far from the box the floor is as bright as without it.
  glm::vec3 o = frame.camera.WorldToScreenPoint({2.0f, 0.0f, 0.0f});
  int ox = static_cast<int>(o.x), oy = H - 1 - static_cast<int>(o.y);
  EXPECT_NEAR(Brightness(shadowed.Pixel(ox, oy)), Brightness(unshadowed.Pixel(ox, oy)), 0.02f);

  frame.lights[0].shadows = false;
  EXPECT_GT(Brightness(Draw().Pixel(x, y)), Brightness(unshadowed.Pixel(x, y)) * 0.9f) << "no shadow when switched off";
}

TEST_F(GlRender, WarmingTouchesOnePixelAndLeavesTheNextFrameAsDrawnWithoutIt) {
  Add(PrimitiveType::Cube, At({0, 0, 3}), *grey);
  frame.camera.clearColor = {0.1f, 0.2f, 0.3f, 1};
  frame.lights.push_back({LightType::Spot, {0, 0, 0}, {0, 0, 1}, Color::White(), 1.5f, 10.0f, 60.0f, true});
  frame.lights.push_back({LightType::Point, {0, 1, 1}, {0, 0, 1}, Color::White(), 1.0f, 5.0f, 0.0f, false});
  const Picture ahead = Draw();
  frame.camera.rotation = glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0));
  const Picture turned = Draw();
  // Warm gets the turned camera and nothing is rendered after it, so ReadOutput should still give
  // the turned picture, apart from at most one pixel.
  renderer->Warm(frame, W, H);
  const Picture warmed = renderer->ReadOutput();
  int changed = 0;
  for (std::size_t i = 0; i < turned.rgba.size(); i += 4) {
    // A pixel is four bytes and counts once, however many of its channels differ.
    changed += std::memcmp(&turned.rgba[i], &warmed.rgba[i], 4) != 0 ? 1 : 0;
  }
  EXPECT_LE(changed, 1);
  frame.camera.rotation = glm::quat(1, 0, 0, 0);
  // The comparison is exact, byte for byte, with the picture drawn from the same view before
  // warming.
  EXPECT_EQ(Draw().rgba, ahead.rgba) << "the frame after warming is drawn whole";
}

TEST_F(GlRender, GlobalValuesAndKeywordsDriveTheShading) {
  Material lamp("lamp");
  lamp.color = {0.5f, 0.5f, 0.5f, 1};
  lamp.emissionColor = {0.6f, 0.6f, 0.6f, 1};
  lamp.glowColor = {0.0f, 0.0f, 1.0f, 1};
  Add(PrimitiveType::Cube, At({0, 0, 3}), lamp);

  float full = Brightness(Centre(Draw()));
  // The multiplier stays at 0 for the rest of the test, so the lamp's own emission cannot hide the
  // effects checked further down.
  Shader::SetGlobalFloat("_EmissionMult", 0.0f);
  float off = Brightness(Centre(Draw()));
  EXPECT_NEAR(full, 0.6f, 0.05f);
  EXPECT_LT(off, 0.02f);

  // The lighter: a point light of its colour at its position, only while LIGHTER_ON.
  Shader::SetGlobalVector("_LighterPosition", {0, 0, 1.5f, 0});
  Shader::SetGlobalColor("_LighterColor", {1, 0.5f, 0, 1});
  EXPECT_LT(Brightness(Centre(Draw())), 0.02f) << "keyword off";
  Shader::EnableKeyword("LIGHTER_ON");
  Color lighter = Centre(Draw());
  EXPECT_GT(lighter.r, 0.25f);
  // The lighter's red is twice its green, and the surface is grey, so the ratio must survive the
  // shading.
  EXPECT_GT(lighter.r, lighter.g * 1.5f);
  Shader::DisableKeyword("LIGHTER_ON");

  Shader::EnableKeyword("MIN_LIGHT_ON");
  // The lamp's colour 0.5 times the minimum level 0.3 gives 0.15, with no light in the scene.
  EXPECT_NEAR(Brightness(Centre(Draw())), 0.5f * 0.3f, 0.03f) << "minimum light level";
  Shader::DisableKeyword("MIN_LIGHT_ON");

  // Glow follows the pulse on the material's own keyword, not at its dim end.
  Shader::SetGlobalFloat("_EmissionSum", 1.8f);
  EXPECT_LT(Centre(Draw()).b, 0.02f) << "no glow keyword";
  lamp.EnableKeyword("GLOW_ON");
  // The glow adds its colour times the part of the pulse above 1: blue 1 * (1.8 - 1.0) = 0.8, and
  // 0 when the sum is 1.
  EXPECT_NEAR(Centre(Draw()).b, 0.8f, 0.05f);
  Shader::SetGlobalFloat("_EmissionSum", 1.0f);
  EXPECT_LT(Centre(Draw()).b, 0.02f) << "the dim end of the pulse adds nothing";
}

TEST_F(GlRender, UiQuadsDrawOnTopAndAlphaZeroDrawsNothing) {
  frame.ambient = {1, 1, 1, 1};
  Add(PrimitiveType::Cube, At({0, 0, 3}), *grey);
  UiDrawList ui;
  ui.screenWidth = W;
  ui.screenHeight = H;
  frame.ui = &ui;
  // The UI list is attached but still empty, which makes this the reference for the quads added
  // later. The frame keeps a pointer to it, so edits to ui need no new assignment.
  Picture scene = Draw();

  ui.quads.push_back({0, 0, W / 2.0f, static_cast<float>(H), 0, 0, 1, 1, 1, 0, 0, 0.0f, nullptr});
  Picture invisible = Draw();
  EXPECT_EQ(invisible.rgba, scene.rgba) << "alpha 0 panel";

  ui.quads[0].a = 1.0f;
  Picture panel = Draw();
  Color left = panel.Pixel(W / 4, H / 2);
  EXPECT_GT(left.r, 0.95f);
  EXPECT_LT(left.g, 0.05f);
  EXPECT_EQ(panel.Pixel(W - 2, 2).r, scene.Pixel(W - 2, 2).r) << "right half untouched";

  ui.quads[0].a = 0.5f;
  Color half = Draw().Pixel(W / 4, H / 2);
  // Ordinary alpha blending: half of the panel's red 1 plus half of what lies beneath, so 0.5 over
  // black.
  EXPECT_NEAR(half.r, 0.5f * 1.0f + 0.5f * scene.Pixel(W / 4, H / 2).r, 0.03f);

  // A coverage texture: its single channel is the alpha, the quad gives the colour.
  UiTexture glyph;
  glyph.width = 2;
  glyph.height = 1;
  glyph.channels = 1;
  // The left texel is opaque and the right one empty. The samples at W / 8 and W - 3 stay near the
  // outer edges, away from the middle where filtering may blend the two.
  glyph.pixels = {255, 0};
  ui.quads = {{0, 0, static_cast<float>(W), static_cast<float>(H), 0, 0, 1, 1, 0, 1, 0, 1, &glyph}};
  Picture covered = Draw();
  EXPECT_GT(covered.Pixel(W / 8, H / 2).g, 0.95f);
  EXPECT_NEAR(covered.Pixel(W - 3, H / 2).g, scene.Pixel(W - 3, H / 2).g, 0.02f);
  glyph.pixels = {0, 255};
  // The version tells the renderer that the pixels have changed and need uploading again.
  ++glyph.version;
  EXPECT_GT(Draw().Pixel(W - 3, H / 2).g, 0.95f) << "new version uploaded";
  // A 2 by 1 texture with one channel needs 2 bytes, not 3. The version is not raised here, so the
  // mismatch has to be noticed without it, and the quad is then left out.
  glyph.pixels = {1, 2, 3};  // does not match its size
  EXPECT_EQ(Draw().rgba, scene.rgba);
}

TEST_F(GlRender, DebugLinesShowThroughWallsAndFogUntouchedByPostProcessing) {
  // A dark, foggy corridor: a lit wall the fog turns black, the line behind it.
  frame.ambient = {1, 1, 1, 1};
  frame.fog = {true, {0, 0, 0, 1}, 0.5f, 1.0f};
  Add(PrimitiveType::Cube, At({0, 0, 4}, {20, 20, 1}), *grey);
  const glm::vec3 from(-1.5f, -0.8f, 8), to(1.5f, 0.6f, 8);
  Picture dark = Draw();
  // The statistics describe the last frame drawn, so the count must be read before the next Draw.
  int before = renderer->stats().drawCalls;
  frame.lines.push_back({from, to, {1, 0.1f, 0.1f, 1}});
  Picture lined = Draw();
  EXPECT_EQ(renderer->stats().drawCalls, before + 1) << "one call for every line";

  // The brightest pixel near each sampled point of the line: a one-pixel line may fall on
  // either side of a pixel edge.
  auto nearLine = [&](const Picture& image, float t) {
    glm::vec3 s = frame.camera.WorldToScreenPoint(glm::mix(from, to, t));
    int x = static_cast<int>(s.x), y = H - 1 - static_cast<int>(s.y);
    Color best = Color::Black();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        Color c = image.Pixel(x + dx, y + dy);
        if (c.r > best.r) best = c;
      }
    }
    return best;
  };
  for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    // The fog ends at 1 and the wall's near face is at 3.5, so the wall is black and red found
    // near the line can come only from the line itself.
    EXPECT_LT(Brightness(nearLine(dark, t)), 0.02f) << t;
    Color c = nearLine(lined, t);
    EXPECT_GT(c.r, 0.9f) << t;
    EXPECT_LT(c.g, 0.2f) << t;
  }
  EXPECT_EQ(lined.Pixel(W / 2, 2), dark.Pixel(W / 2, 2)) << "away from the line";

  // A full blue tint and a vignette leave the line its own colour.
  frame.post.enabled = true;
  frame.post.colorize = true;
  frame.post.colorizeColor = {0, 0, 1, 1};
  frame.post.vignette = true;
  Picture tinted = Draw();
  EXPECT_GT(nearLine(tinted, 0.1f).r, 0.9f);
  EXPECT_LT(nearLine(tinted, 0.1f).b, 0.2f);
}

TEST_F(GlRender, PostPassVignetteTintAndBloom) {
  frame.camera.clearColor = {0.6f, 0.6f, 0.6f, 1};
  Picture plain = Draw();
  frame.post.enabled = true;
  frame.post.vignette = true;
  frame.post.vignetteIntensity = 0.8f;
  Picture vignette = Draw();
  EXPECT_LT(Brightness(vignette.Pixel(0, 0)), Brightness(plain.Pixel(0, 0)) - 0.2f);
  EXPECT_NEAR(Brightness(Centre(vignette)), Brightness(Centre(plain)), 0.02f);

  frame.post.vignette = false;
  frame.post.colorize = true;
  frame.post.colorizeColor = {1, 0, 0, 1};
  Color tinted = Centre(Draw());
  EXPECT_GT(tinted.r, 0.5f);
  EXPECT_LT(tinted.g, 0.02f);
  frame.post.enabled = false;
  EXPECT_NEAR(Centre(Draw()).g, 0.6f, 0.02f) << "the switch of the whole effect";

  // Bloom: a bright emissive box lights up the dark around it.
  frame.camera.clearColor = {0, 0, 0, 1};
  Material glowing("glowing");
  glowing.color = Color::Black();
  glowing.emissionColor = Color::White();
  Add(PrimitiveType::Cube, At({0, 0, 4}, glm::vec3(0.6f)), glowing);
  // The box is 0.3 wide to each side of its centre, so a point 0.7 to the right shows bare
  // background: dark without bloom, brightened with it.
  glm::vec3 s = frame.camera.WorldToScreenPoint({0.7f, 0, 4});
  int x = static_cast<int>(s.x), y = H / 2;
  EXPECT_LT(Brightness(Draw().Pixel(x, y)), 0.01f);
  // Resetting the whole struct clears the tint and its colour, which would otherwise colour the
  // bloom check too.
  frame.post = {};
  frame.post.enabled = true;
  frame.post.bloom = true;
  frame.post.bloomThreshold = 0.5f;
  frame.post.bloomIntensity = 1.5f;
  EXPECT_GT(Brightness(Draw().Pixel(x, y)), 0.03f);
}

TEST_F(GlRender, ResolutionScaleAndMultisamplingKeepThePicture) {
  frame.ambient = {1, 1, 1, 1};
  Add(PrimitiveType::Sphere, At({0, 0, 3}, glm::vec3(1.5f)), *grey);
  Picture full = Draw();
  frame.quality.renderScale = 0.5f;
  Picture half = Draw();
  // The scale changes the resolution the scene is drawn at, while the output keeps the requested
  // size.
  EXPECT_EQ(half.width, W);
  EXPECT_NEAR(Brightness(Centre(half)), Brightness(Centre(full)), 0.02f);
  frame.quality.renderScale = 1.0f;
  frame.quality.msaaSamples = 8;  // more than llvmpipe offers: clamped
  Picture msaa = Draw();
  EXPECT_NEAR(Brightness(Centre(msaa)), Brightness(Centre(full)), 0.02f);
  // An edge pixel of the sphere gets a blend of both sides only with multisampling.
  int partial = 0;
  for (std::size_t i = 0; i < msaa.rgba.size(); i += 4) {
    // The background is 0 and the sphere is 0.8 * 255 = 204, so a red value between 10 and 190 can
    // only be an edge blend.
    if (msaa.rgba[i] > 10 && msaa.rgba[i] < 190) ++partial;
  }
  EXPECT_GT(partial, 0);
}

TEST_F(GlRender, ParticlesAndTextDrawInTheWorld) {
  ParticleBatch sparks;
  sparks.additive = true;
  sparks.particles.push_back({{0, 0, 3}, {0, 0, 0}, 0.8f, {1, 0.6f, 0.1f, 1}});
  frame.particles.push_back(sparks);
  Color spark = Centre(Draw());
  EXPECT_GT(spark.r, 0.5f);
  EXPECT_GT(spark.r, spark.b + 0.3f);

  frame.particles.clear();
  Texture atlas;
  atlas.width = atlas.height = 2;
  atlas.channels = 1;
  // Full coverage in all four texels makes the glyph a solid quad, so the centre pixel shows the
  // plain text colour.
  atlas.pixels = {255, 255, 255, 255};
  TextItem text;
  text.model = At({0, 0, 3});
  text.glyphs.push_back({-0.5f, -0.5f, 0.5f, 0.5f, 0, 0, 1, 1});
  text.color = {0, 1, 0, 1};
  text.atlas = &atlas;
  frame.texts.push_back(text);
  Color glyph = Centre(Draw());
  EXPECT_GT(glyph.g, 0.9f);
  EXPECT_LT(glyph.r, 0.05f);
}

TEST_F(GlRender, CameraRendersIntoATextureThatAMaterialShows) {
  auto monitor = std::make_shared<Texture>(Texture::RenderTarget(16, 16));
  RenderFrame security = frame;
  security.camera.clearColor = {0, 0, 1, 1};
  // The frame has no draws, so the target becomes plain blue. This has to come before Draw, which
  // samples the texture.
  renderer->RenderToTexture(security, *monitor);

  Material screen("screen");
  // The scene has neither light nor ambient, so a lit material would show black here.
  screen.unlit = true;
  screen.mainTexture = monitor;
  Add(PrimitiveType::Quad, At({0, 0, 2}), screen);
  Color c = Centre(Draw());
  EXPECT_GT(c.b, 0.9f);
  EXPECT_LT(c.r, 0.05f);
}

TEST_F(GlRender, TexturesKeepTheirTopRowAtTheTop) {
  auto picture = std::make_shared<Texture>();
  picture->width = 1;
  picture->height = 2;
  // Point filtering keeps the two texels from mixing, so the samples 8 rows above and below the
  // centre are pure colours.
  picture->filterMode = FilterMode::Point;
  picture->pixels = {255, 0, 0, 255, 0, 255, 0, 255};  // red row above a green one
  Material poster("poster");
  poster.unlit = true;
  poster.mainTexture = picture;
  Add(PrimitiveType::Quad, At({0, 0, 1}), poster);
  Picture shot = Draw();
  Color top = shot.Pixel(W / 2, H / 2 - 8), bottom = shot.Pixel(W / 2, H / 2 + 8);
  EXPECT_GT(top.r, 0.9f);
  EXPECT_LT(top.g, 0.1f);
  EXPECT_GT(bottom.g, 0.9f);
  EXPECT_LT(bottom.r, 0.1f);
  // The right of the picture is on the right of the screen (no mirror).
  picture->width = 2;
  picture->height = 1;
  picture->pixels = {255, 0, 0, 255, 0, 0, 255, 255};
  // The same texture object gets a new size and new pixels, and the raised version makes the
  // renderer upload them.
  ++picture->version;
  shot = Draw();
  EXPECT_GT(shot.Pixel(W / 2 - 8, H / 2).r, 0.9f);
  EXPECT_GT(shot.Pixel(W / 2 + 8, H / 2).b, 0.9f);
}

TEST_F(GlRender, AnisotropicFilteringFollowsTheQualityModeAndTheTexture) {
  auto texture = std::make_shared<Texture>();
  texture->width = texture->height = 4;
  // 4 * 4 texels of 4 bytes are 64.
  texture->pixels.assign(64, 200);
  texture->filterMode = FilterMode::Trilinear;
  Material m("m");
  m.mainTexture = texture;
  Add(PrimitiveType::Cube, At({0, 0, 3}), m);
  // Disable ignores the texture's level, Enable takes it as it is (8 gives 8), and ForceEnable
  // lifts even level 1 to 16. Level 0 and point filtering both stay at 1 despite ForceEnable.
  struct Case {
    AnisotropicMode mode;
    int textureLevel;
    FilterMode filter;
    float expected;
  } cases[] = {
      {AnisotropicMode::Disable, 8, FilterMode::Trilinear, 1.0f},
      {AnisotropicMode::Enable, 1, FilterMode::Trilinear, 1.0f},
      {AnisotropicMode::Enable, 8, FilterMode::Trilinear, 8.0f},
      {AnisotropicMode::ForceEnable, 1, FilterMode::Trilinear, 16.0f},
      {AnisotropicMode::ForceEnable, 0, FilterMode::Trilinear, 1.0f},  // opted out
      {AnisotropicMode::ForceEnable, 4, FilterMode::Point, 1.0f},
  };
  for (const Case& c : cases) {
    frame.quality.anisotropic = c.mode;
    texture->anisoLevel = c.textureLevel;
    texture->filterMode = c.filter;
    // The query follows a draw so that the renderer has applied the new mode, level and filter to
    // the texture.
    Draw();
    EXPECT_EQ(renderer->TextureAnisotropy(*texture), c.expected)
        << static_cast<int>(c.mode) << " level " << c.textureLevel;
  }
}

TEST_F(GlRender, ScreenshotWritesAPng) {
  frame.camera.clearColor = {1, 0, 0, 1};
  Picture image = Draw();
  std::string path = (std::filesystem::temp_directory_path() / "lurk_render_shot.png").string();
  std::string error;
  ASSERT_TRUE(image.SavePng(path, error)) << error;
  int w = 0, h = 0, n = 0;
  // The 4 asks for RGBA whatever the file holds, so data[0] and data[1] are red and green of the
  // top left pixel.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_EQ(data[0], 255);
  EXPECT_EQ(data[1], 0);
  stbi_image_free(data);
  std::remove(path.c_str());
  EXPECT_FALSE(image.SavePng("/nonexistent-dir/shot.png", error));
  // A failed save must name the path in its message.
  EXPECT_NE(error.find("nonexistent-dir"), std::string::npos);
}

// The phone and browser builds use GLES 3.0: the same shaders must build and draw there.
TEST(GlesRender, ShadersBuildAndDrawInAnEs3Context) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  WindowOptions options;
  options.width = 32;
  options.height = 32;
  options.offscreen = true;
  options.gles = true;
  // The window is declared before the renderer, so the renderer is destroyed first, while its
  // context still exists.
  auto window = Window::Create(options, error);
  ASSERT_NE(window, nullptr) << error;
  auto renderer = Renderer::Create(true, error);
  ASSERT_NE(renderer, nullptr) << error;
  Material m;
  auto mesh = Primitives::Get(PrimitiveType::Cube);
  RenderFrame frame;
  frame.camera.pixelWidth = frame.camera.pixelHeight = 32;
  glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 3));
  frame.draws.push_back({mesh.get(), &m, model, mesh->bounds().Transformed(model), true});
  frame.lights.push_back({LightType::Spot, {0, 0, 1}, {0, 0, 1}, Color::White(), 1.0f, 5.0f, 40.0f, true});
  // Together with the shadow-casting spot, this brings the shadow, bloom and vignette work into
  // the one frame drawn under ES 3.
  frame.post.enabled = frame.post.bloom = frame.post.vignette = true;
  renderer->Render(frame, 32, 32);
  EXPECT_GT(renderer->ReadOutput().Pixel(16, 16).r, 0.2f);
}

}  // namespace
}  // namespace lurk
