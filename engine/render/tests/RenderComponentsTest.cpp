// The components and the render system headless: the frame they build is plain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RoomVisibility.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"

namespace lurk {
namespace {

// Gives each test an engine with a headless render system attached. A test builds objects in the
// active scene, calls Tick and then reads lastFrame, so nothing needs a window or a GPU. The
// engine is handed a raw pointer while the fixture owns the system, which is why TearDown detaches
// it before the members are destroyed.
class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Screen, shader globals and render settings are static and outlive a test, so they are put
    // back to known values here. The width of 320 is also what a camera without a target texture
    // reports later.
    Screen::SetResolution(320, 200, false);
    Shader::ResetGlobals();
    RenderSettings::fog = false;
    std::string error;
    system = RenderSystem::Create({true, {}}, error);
    ASSERT_NE(system, nullptr) << error;
    engine.AddSystem(system.get(), RenderSystem::ORDER);
  }
  void TearDown() override { engine.RemoveSystem(system.get()); }

  // The tag marks this camera as the main one, which the test of Camera::main relies on.
  Camera* MakeCamera() {
    GameObject* o = engine.ActiveScene().CreateObject("Camera");
    o->tag = "MainCamera";
    return o->AddComponent<Camera>();
  }
  // The cube has half size 0.5, so a box at z = 10 has its near face at 9.5. Tests that place
  // boxes close to a limit count on this.
  MeshRenderer* MakeBox(const std::string& name, const glm::vec3& at) {
    GameObject* o = engine.ActiveScene().CreateObject(name);
    o->transform().localPosition = at;
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Get(PrimitiveType::Cube);
    return r;
  }

  Engine engine;
  std::unique_ptr<RenderSystem> system;
};

TEST_F(RenderComponents, HeadlessFrameTestsVisibilityAgainstTheCameraFrustum) {
  Camera* cam = MakeCamera();
  cam->farClipPlane = 20.0f;
  MeshRenderer* ahead = MakeBox("Ahead", {0, 0, 10});
  MeshRenderer* behind = MakeBox("Behind", {0, 0, -10});
  MeshRenderer* far = MakeBox("Far", {0, 0, 30});
  engine.Tick(0.02f);
  EXPECT_TRUE(system->headless());
  EXPECT_TRUE(ahead->isVisible());
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(far->isVisible());
  EXPECT_EQ(system->stats().visibleDraws, 1);
  // The frame lists all three boxes although one is visible. The frustum test sets isVisible and
  // the visible count but does not remove draws from the frame.
  EXPECT_EQ(system->lastFrame().draws.size(), 3u);
  EXPECT_TRUE(cam->IsVisible(ahead->bounds()));

  // Doubling the far clip (the farm on desktops) brings the far box in; turning round the other.
  cam->farClipPlane = 40.0f;
  // Half a turn about y makes the camera look along -z, so the box at -10 comes into view and the
  // one at 10 leaves it.
  cam->transform().localRotation = Rotation::Euler({0, 180, 0});
  engine.Tick(0.02f);
  EXPECT_FALSE(ahead->isVisible());
  EXPECT_TRUE(behind->isVisible());
  cam->transform().localRotation = Rotation::Euler({0, 0, 0});
  engine.Tick(0.02f);
  EXPECT_TRUE(far->isVisible());

  // Switched off, deactivated or destroyed renderers leave the frame.
  far->SetEnabled(false);
  behind->gameObject().SetActive(false);
  // Nothing reads ahead after this line, since its object is being destroyed; the checks below use
  // far and the frame.
  Destroy(&ahead->gameObject());
  engine.Tick(0.02f);
  EXPECT_TRUE(system->lastFrame().draws.empty());
  EXPECT_FALSE(far->isVisible());
}

TEST_F(RenderComponents, OwnMaterialCopiesAndSharedSwaps) {
  MakeCamera();
  auto lit = std::make_shared<Material>("lit");
  auto dark = std::make_shared<Material>("dark");
  MeshRenderer* a = MakeBox("A", {0, 0, 5});
  MeshRenderer* b = MakeBox("B", {1, 0, 5});
  a->SetSharedMaterial(lit);
  b->SetSharedMaterial(lit);
  // Asking for material() gives this renderer its own copy, so the keyword lands on A alone and B
  // still points at the shared one. Code that wants to change all users must go through the shared
  // material instead.
  a->material()->EnableKeyword("GLOW_ON");
  EXPECT_FALSE(lit->IsKeywordEnabled("GLOW_ON")) << "the shared one is untouched";
  EXPECT_EQ(b->sharedMaterial(), lit.get());
  EXPECT_TRUE(a->sharedMaterial()->IsKeywordEnabled("GLOW_ON"));
  b->SetSharedMaterial(dark);
  engine.Tick(0.02f);
  ASSERT_EQ(system->lastFrame().draws.size(), 2u);
  // B was created second and appears second in the frame.
  EXPECT_EQ(system->lastFrame().draws[1].material, dark.get());
  a->materials.clear();  // a renderer with no material draws nothing
  engine.Tick(0.02f);
  EXPECT_EQ(system->lastFrame().draws.size(), 1u);
  EXPECT_EQ(a->material(), nullptr);
}

TEST_F(RenderComponents, FrameCarriesLightsFogGlobalsAndParticles) {
  Camera* cam = MakeCamera();
  GameObject* torch = engine.ActiveScene().CreateObject("Flashlight", &cam->transform());
  // A pitch of 90 degrees turns the forward axis from +z to -y, which is the direction checked
  // below.
  torch->transform().localRotation = Rotation::Euler({90, 0, 0});  // pitch down
  auto* beam = torch->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->shadows = true;
  RenderSettings::fog = true;
  RenderSettings::fogEndDistance = 12.0f;
  Shader::SetGlobalFloat("_EmissionMult", 0.5f);
  Shader::EnableKeyword("LIGHTER_ON");
  GameObject* rainObject = engine.ActiveScene().CreateObject("Rain");
  auto* rain = rainObject->AddComponent<ParticleSystem>();
  rain->settings = ParticleSettings::Preset(ParticlePreset::Rain);
  rain->Play();
  engine.Tick(0.05f);

  // A reference to the system's own frame, not a copy. The later ticks refill the same object, so
  // f shows the newest frame throughout this test.
  const RenderFrame& f = system->lastFrame();
  ASSERT_EQ(f.lights.size(), 1u);
  EXPECT_TRUE(f.lights[0].shadows);
  EXPECT_NEAR(f.lights[0].direction.y, -1.0f, 1e-5f);
  EXPECT_TRUE(f.fog.enabled);
  EXPECT_EQ(f.fog.endDistance, 12.0f);
  EXPECT_EQ(f.globals.emissionMult, 0.5f);
  EXPECT_TRUE(f.globals.lighterOn);
  ASSERT_EQ(f.particles.size(), 1u);
  EXPECT_GT(f.particles[0].particles.size(), 10u);
  // With emission off no particle is added while the old ones go on ageing, so the count may fall
  // but not rise, and the system still counts as playing.
  rain->SetEmissionEnabled(false);
  std::size_t before = rain->particleCount();
  engine.Tick(0.05f);
  EXPECT_LE(rain->particleCount(), before);
  EXPECT_TRUE(rain->isPlaying());
  // The batch keeps its storage from frame to frame; a system with nothing left draws nothing.
  const Particle* storage = f.particles[0].particles.data();
  engine.Tick(0.05f);
  ASSERT_EQ(f.particles.size(), 1u);
  // An unchanged data pointer shows that the vector was refilled in place and not reallocated.
  // Code that builds the frame must clear and refill such vectors, not replace them.
  EXPECT_EQ(f.particles[0].particles.data(), storage);
  EXPECT_EQ(f.particles[0].particles.size(), rain->particleCount());
  rain->Clear();
  engine.Tick(0.02f);
  ASSERT_EQ(f.particles.size(), 1u) << "kept, empty, for the next frame";
  EXPECT_TRUE(f.particles[0].particles.empty());
  // Clearing empties the batch but leaves its capacity, so the next burst of rain can reuse the
  // memory.
  EXPECT_GT(f.particles[0].particles.capacity(), 0u);
  // So do the texts' glyph lists.
  auto* sign = engine.ActiveScene().CreateObject("Sign")->AddComponent<TextMesh>();
  sign->text = "EXIT";
  engine.Tick(0.02f);
  ASSERT_EQ(f.texts.size(), 1u);
  ASSERT_EQ(f.texts[0].glyphs.size(), 4u);
  const GlyphQuad* glyphs = f.texts[0].glyphs.data();
  // Three glyphs fit in the storage made for four, so the pointer must stay the same while the
  // size drops.
  sign->text = "WAY";
  engine.Tick(0.02f);
  EXPECT_EQ(f.texts[0].glyphs.data(), glyphs);
  EXPECT_EQ(f.texts[0].glyphs.size(), 3u);
  sign->text.clear();
  engine.Tick(0.02f);
  // Written as a loop so that it holds whether the empty text keeps an item in the frame or not.
  for (const TextItem& t : f.texts) EXPECT_TRUE(t.glyphs.empty());

  beam->shadows = false;
  beam->type = LightType::Point;
  beam->SetEnabled(false);
  engine.Tick(0.02f);
  EXPECT_TRUE(system->lastFrame().lights.empty());
  std::string error;
  EXPECT_FALSE(system->Screenshot("/tmp/never.png", error));
  // Without a context there is no picture to save, so the call fails and the message has to say
  // why.
  EXPECT_NE(error.find("headless"), std::string::npos);
}

TEST_F(RenderComponents, ExplicitRenderAndMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* cam = MakeCamera();
  EXPECT_EQ(Camera::main(), cam);
  GameObject* o = engine.ActiveScene().CreateObject("Monitor Camera");
  auto* monitor = o->AddComponent<Camera>();
  monitor->targetTexture = std::make_shared<Texture>(Texture::RenderTarget(32, 32));
  // A disabled camera is left out of the regular frames and renders when Render is called, which
  // makes the count below exactly the two explicit calls.
  monitor->SetEnabled(false);
  // A camera with a target takes its size from that texture, and one without takes it from the
  // screen.
  EXPECT_EQ(monitor->pixelWidth(), 32);
  EXPECT_EQ(cam->pixelWidth(), 320);
  monitor->Render();
  monitor->Render();
  EXPECT_EQ(monitor->renderCount(), 2);
  // The replacement shader shows up as a flag in the view the camera builds, and resetting it must
  // clear the flag again.
  cam->SetReplacementShader(Shader::Find("Unlit"));
  EXPECT_TRUE(cam->View().unlit);
  cam->ResetReplacementShader();
  EXPECT_FALSE(cam->View().unlit);
}

TEST_F(RenderComponents, GraphicsSettingsReachTheFrameAndTheTextures) {
  MakeCamera();
  // Three textures stand for three rules: a smooth one is upgraded, a point-filtered one keeps its
  // hard pixels, and one with anisoLevel 0 has opted out of anisotropic filtering.
  auto wall = std::make_shared<Texture>();
  wall->filterMode = FilterMode::Bilinear;
  auto pixelArt = std::make_shared<Texture>();
  pixelArt->filterMode = FilterMode::Point;
  auto optedOut = std::make_shared<Texture>();
  optedOut->anisoLevel = 0;
  RenderAssets::AddTexture("wall", wall);
  RenderAssets::AddTexture("pixel art", pixelArt);
  RenderAssets::AddTexture("opted out", optedOut);
  QualitySettings::antiAliasing = 8;
  QualitySettings::anisotropicFiltering = AnisotropicFiltering::ForceEnable;
  QualitySettings::trilinearAnisotropicTextures = true;
  RenderSettings::renderScale = 0.5f;
  // The settings are static values that the system picks up during a tick. The same tick also
  // rewrites the filter and anisotropy of the textures registered with RenderAssets.
  engine.Tick(0.02f);
  const RenderQuality& q = system->lastFrame().quality;
  EXPECT_EQ(q.msaaSamples, 8);
  EXPECT_EQ(q.anisotropic, AnisotropicMode::ForceEnable);
  EXPECT_EQ(q.renderScale, 0.5f);
  EXPECT_EQ(wall->filterMode, FilterMode::Trilinear);
  EXPECT_EQ(wall->anisoLevel, 16);
  EXPECT_EQ(pixelArt->filterMode, FilterMode::Point);
  EXPECT_EQ(pixelArt->anisoLevel, 1);
  EXPECT_EQ(optedOut->anisoLevel, 0);
  QualitySettings::antiAliasing = 0;
  engine.Tick(0.02f);
  EXPECT_EQ(system->lastFrame().quality.msaaSamples, 1) << "0 means no multisampling";
  // These statics and the registered textures would otherwise carry over into the tests that run
  // after this one. Sample count is already back at 0.
  QualitySettings::trilinearAnisotropicTextures = false;
  QualitySettings::anisotropicFiltering = AnisotropicFiltering::Enable;
  RenderSettings::renderScale = 1.0f;
  RenderAssets::Clear();
}

TEST_F(RenderComponents, DebugLinesLastExactlyTheFrameTheyWereAddedFor) {
  MakeCamera();
  const DebugLine a{{0, 0, 1}, {1, 0, 1}, {1, 0, 0, 1}};
  const DebugLine b{{0, 1, 1}, {0, 2, 3}, {0, 1, 0, 0.5f}};
  // Returns a copy and looks up system on each call, so it keeps working after the render system
  // is replaced further down.
  auto frameLines = [&] { return system->lastFrame().lines; };

  DebugLines::Add(a.from, a.to, a.color);
  engine.Tick(0.02f);
  ASSERT_EQ(frameLines().size(), 1u);
  EXPECT_EQ(frameLines()[0].to, a.to);
  EXPECT_EQ(frameLines()[0].color, a.color);

  DebugLines::Add(b.from, b.to, b.color);
  // The same line added backwards shows that order and direction are kept and that equal lines are
  // not merged.
  DebugLines::Add(b.to, b.from, b.color);
  engine.Tick(0.02f);
  ASSERT_EQ(frameLines().size(), 2u) << "the frame before's line is gone";
  EXPECT_EQ(frameLines()[0].from, b.from);
  EXPECT_EQ(frameLines()[1].from, b.to);
  EXPECT_EQ(frameLines()[1].color, b.color);

  engine.Tick(0.02f);
  EXPECT_TRUE(frameLines().empty());

  // Lines nobody will take are not kept: none left when the render system goes, none gathered
  // while there is no render system.
  DebugLines::Add(a.from, a.to, a.color);
  // The engine must let go of its raw pointer before reset destroys the system, or the next tick
  // would call into freed memory.
  engine.RemoveSystem(system.get());
  system.reset();
  // Added while no render system exists. If either this line or the one before the removal were
  // kept, the new system's first frame would show it.
  DebugLines::Add(b.from, b.to, b.color);
  std::string error;
  system = RenderSystem::Create({true, {}}, error);
  ASSERT_NE(system, nullptr) << error;
  engine.AddSystem(system.get(), RenderSystem::ORDER);
  engine.Tick(0.02f);
  EXPECT_TRUE(frameLines().empty());
}

TEST_F(RenderComponents, SceneFilesFillTheComponentsAndRefuseBadOnes) {
  ComponentRegistry registry;
  RegisterRenderComponents(registry);
  EXPECT_NE(registry.FindByName("MeshRenderer"), nullptr);
  // LoadSceneText is given no registry, so the component types must also be in the global one
  // before a scene is loaded.
  RegisterRenderComponents(ComponentRegistry::Global());
  const std::string good = R"({ "objects": [
    { "name": "Settings", "components": [ { "type": "RenderSettings", "fog": true, "fogEndDistance": 25,
                                            "ambientLight": [0.1, 0.1, 0.2] } ] },
    { "name": "Lamp", "position": [0, 2, 4], "components": [
        { "type": "Light", "lightType": "Spot", "range": 7, "spotAngle": 45, "shadows": true } ] },
    { "name": "Box", "position": [0, 0, 4], "components": [
        { "type": "MeshRenderer", "mesh": "Cube", "color": [1, 0, 0], "glow": true } ] },
    { "name": "Sign", "components": [ { "type": "TextMesh", "text": "42", "anchor": 4 } ] },
    { "name": "Drip", "components": [ { "type": "ParticleSystem", "preset": "Rain",
        "settings": { "emissionRate": 0.5, "lifetime": [1, 1.5], "gravity": [0, -9.8, 0], "shape": "Streak",
                      "maxParticles": 4, "startColor": [0.6, 0.7, 0.8, 0.9] } } ] },
    { "name": "Sparks", "components": [ { "type": "ParticleSystem", "settings": { "preset": "Sparks", "burstCount": 7 } } ] }
  ] })";
  auto scene = std::make_unique<Scene>("render test");
  std::string error;
  ASSERT_TRUE(LoadSceneText(good, "good.json", *scene, error)) << error;
  engine.ActivateScene(std::move(scene));
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogEndDistance, 25.0f);
  auto* box = engine.ActiveScene().Find("Box")->GetComponent<MeshRenderer>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->sharedMaterial(), nullptr);
  // A colour with three numbers gets an alpha of 1.
  EXPECT_EQ(box->sharedMaterial()->color, (Color{1, 0, 0, 1}));
  // The scene file's "glow" flag arrives as a shader keyword on the box's material.
  EXPECT_TRUE(box->sharedMaterial()->IsKeywordEnabled("GLOW_ON"));
  auto* lamp = engine.ActiveScene().Find("Lamp")->GetComponent<Light>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->range, 7.0f);
  // The file gives the anchor as a number, and 4 stands for the middle centre.
  EXPECT_EQ(engine.ActiveScene().Find("Sign")->GetComponent<TextMesh>()->anchor, TextAnchor::MiddleCenter);
  // The scene's own settings replace the component's preset; a preset inside them is their base.
  const ParticleSettings& drip = engine.ActiveScene().Find("Drip")->GetComponent<ParticleSystem>()->settings;
  EXPECT_EQ(drip.emissionRate, 0.5f);
  // The two numbers of "lifetime" are the minimum and the maximum, so [1, 1.5] ends at 1.5.
  EXPECT_EQ(drip.lifetimeMax, 1.5f);
  EXPECT_EQ(drip.maxParticles, 4);
  EXPECT_EQ(drip.shape, ParticleShape::Streak);
  EXPECT_EQ(drip.gravity.y, -9.8f);
  // The expected value is built the way the loader should do it: take the preset, then override
  // burstCount with 7. The fields the file does not name must still equal the preset's.
  ParticleSettings sparks = ParticleSettings::Preset(ParticlePreset::Sparks);
  sparks.burstCount = 7;
  const ParticleSettings& loaded = engine.ActiveScene().Find("Sparks")->GetComponent<ParticleSystem>()->settings;
  EXPECT_EQ(loaded.burstCount, 7);
  EXPECT_EQ(loaded.emissionRate, sparks.emissionRate);
  EXPECT_EQ(loaded.lifetimeMax, sparks.lifetimeMax);

  struct Bad {
    const char* text;
    // A piece of text the error must contain. For the unknown light type it is "Spot", so the
    // message has to name an accepted value and not just repeat the wrong one.
    const char* mentions;
  } bad[] = {
      {R"({ "objects": [ { "name": "B", "components": [ { "type": "MeshRenderer",
           "mesh": "Teapot" } ] } ] })", "Teapot"},
      {R"({ "objects": [ { "name": "L", "components": [ { "type": "Light",
           "lightType": "Laser" } ] } ] })", "Spot"},
      {R"({ "objects": [ { "name": "C", "components": [ { "type": "Camera",
           "targetTexture": "nowhere" } ] } ] })", "nowhere"},
      {R"({ "objects": [ { "name": "P", "components": [ { "type": "ParticleSystem",
           "settings": { "maxParticles": 1e12 } } ] } ] })", "maxParticles"},
      {R"({ "objects": [ { "name": "P", "components": [ { "type": "ParticleSystem",
           "settings": { "lifetime": [3, 1] } } ] } ] })", "lifetime"},
      {R"({ "objects": [ { "name": "P", "components": [ { "type": "ParticleSystem",
           "settings": { "glitter": true } } ] } ] })", "glitter"},
      {R"({ "objects": [ { "name": "P", "components": [ { "type": "ParticleSystem",
           "settings": { "preset": "Snow" } } ] } ] })", "preset"},
  };
  for (const Bad& b : bad) {
    // A fresh scene for each case, so whatever a failed load left behind cannot affect the next
    // one.
    Scene s("bad");
    std::string e;
    EXPECT_FALSE(LoadSceneText(b.text, "bad.json", s, e));
    // The message starts from the name passed to the loader, which tells a scene author which file
    // to open.
    EXPECT_NE(e.find("bad.json:"), std::string::npos) << e;
    EXPECT_NE(e.find(b.mentions), std::string::npos) << e;
  }
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

TEST_F(RenderComponents, BakedLightGroupsShineAsTheirLightsDoNow) {
  MakeCamera();
  // A quad with light baked from the "hall" group (two lights of 1 and 3 when baked).
  const auto quad = Primitives::Get(PrimitiveType::Quad);
  auto baked = std::make_shared<Mesh>(quad->vertices(), quad->indices());
  // Baked light needs one entry per vertex. The groups come with the summed intensity at baking
  // time, here 1 + 3 = 4, and later intensities are divided by that sum.
  ASSERT_TRUE(baked->SetBakedLight(std::vector<VertexLight>(baked->vertices().size()), {{"hall"}, {4.0f}}));
  MeshRenderer* wall = MakeBox("Wall", {0, 0, 5});
  wall->mesh = baked;
  MakeBox("Prop", {1, 0, 5});
  auto light = [&](const char* name, float intensity) {
    auto* l = engine.ActiveScene().CreateObject(name)->AddComponent<Light>();
    l->intensity = intensity;
    l->color = {1.0f, 0.5f, 0.0f, 1.0f};
    l->bakeGroup = "hall";
    return l;
  };
  Light* one = light("One", 1.0f);
  Light* three = light("Three", 3.0f);
  // The torch has no bake group, so it stays dynamic. Its intensity of 2 tells it apart from the
  // baked light of 1 in the last loop.
  engine.ActiveScene().CreateObject("Torch")->AddComponent<Light>()->intensity = 2.0f;
  // Ticks before reading, so a change made just before the call is already in the result. The
  // value -1 keeps a missing group from being read out of range and cannot pass for a real light.
  auto group = [&] {
    engine.Tick(0.02f);
    const RenderFrame& f = system->lastFrame();
    EXPECT_EQ(f.lightGroups.size(), 1u);
    return f.lightGroups.empty() ? glm::vec3(-1.0f) : f.lightGroups[0].light;
  };
  // (1 + 3) / 4 = 1, so the group shines with its plain colour (1, 0.5, 0).
  EXPECT_NEAR(group().x, 1.0f, 1e-5f) << "as baked: the group's colour at full share";
  EXPECT_NEAR(group().y, 0.5f, 1e-5f);
  three->intensity = 1.5f;  // dimmed to half
  // (1 + 1.5) / 4 = 0.625 of the baked light remains.
  EXPECT_NEAR(group().x, 2.5f / 4.0f, 1e-5f);
  one->SetEnabled(false);
  three->SetEnabled(false);
  EXPECT_NEAR(group().x, 0.0f, 1e-6f) << "every light of the group off: no baked light";

  // The wall carries the group; only the prop is lit by the baked lights themselves.
  const RenderFrame& f = system->lastFrame();
  ASSERT_EQ(f.draws.size(), 2u);
  for (const DrawItem& d : f.draws) {
    // The wall's mesh holds baked light and points at group 0. The prop shares the scene but has
    // no baked data, so it gets NO_LIGHT_GROUP.
    EXPECT_EQ(d.baked, d.mesh == baked.get());
    EXPECT_EQ(d.groups[0], d.baked ? 0 : NO_LIGHT_GROUP);
  }
  one->SetEnabled(true);
  engine.Tick(0.02f);
  // Lamp Three is still off, leaving One with intensity 1 and the torch with 2. The baked mark
  // lets a baked lamp skip surfaces that already carry its light.
  for (const LightItem& l : system->lastFrame().lights) {
    EXPECT_EQ(l.baked, l.intensity == 1.0f) << "the torch is dynamic";
    EXPECT_EQ(l.group, l.baked ? 0 : NO_LIGHT_GROUP);
  }
}

TEST_F(RenderComponents, AProbeLightsFurnitureByItsGroupWhileItStaysWhereItWasBaked) {
  MakeCamera();
  auto* lamp = engine.ActiveScene().CreateObject("Lamp")->AddComponent<Light>();
  lamp->bakeGroup = "hall";
  MeshRenderer* chair = MakeBox("Chair", {0, 0, 5});
  chair->lightProbe.groups = {{"hall"}, {1.0f}};
  chair->lightProbe.share = {0.6f, 0.0f, 0.0f};
  chair->lightProbe.direction = {0, 1, 0};
  chair->lightProbe.directShare = 0.4f;
  // The place the probe was measured. The chair's current position is compared with it in each
  // frame, so moving the chair back would make the probe valid again.
  chair->lightProbe.position = {0, 0, 5};
  chair->lightProbe.baked = true;
  struct Case {
    glm::vec3 at;
    bool probed;
    const char* what;
  };
  // A shift of 1 m keeps the probe and one of 3 m drops it. Small movements must not make
  // furniture jump between two ways of being lit.
  const Case cases[] = {{{0, 0, 5}, true, "where it was baked"},
                        {{1, 0, 5}, true, "a door's swing away"},
                        {{0, 0, 8}, false, "carried off: lit by the lamp itself"}};
  for (const Case& c : cases) {
    chair->transform().localPosition = c.at;
    engine.Tick(0.02f);
    const RenderFrame& f = system->lastFrame();
    ASSERT_EQ(f.draws.size(), 1u);
    const DrawItem& d = f.draws[0];
    EXPECT_EQ(d.baked, c.probed) << c.what;
    EXPECT_EQ(d.groups[0], c.probed ? 0 : NO_LIGHT_GROUP) << c.what;
    // Without a usable probe the share falls back to zero, while the last component stays 1 in
    // both cases.
    EXPECT_EQ(d.probe, c.probed ? glm::vec4(0.6f, 0, 0, 1) : glm::vec4(0, 0, 0, 1)) << c.what;
    EXPECT_EQ(d.probeDirection.w, c.probed ? 0.4f : 0.0f) << c.what;
  }
}

TEST_F(RenderComponents, WhatLiesWhollyPastTheFogsEndIsNotDrawnAndThePictureIsClearedToTheFog) {
  MakeCamera();
  MakeBox("Near", {0, 0, 5});
  // The near face is at 10.4 - 0.5 = 9.9, just short of the fog's end at 10, so the box must be
  // kept although its centre lies beyond.
  MakeBox("Just In", {0, 0, 10.4f});  // its near face inside the end
  MakeBox("Far", {0, 0, 30});
  auto lamp = [&](float z, float range) {
    auto* l = engine.ActiveScene().CreateObject("Lamp")->AddComponent<Light>();
    l->transform().localPosition = {0, 0, z};
    l->range = range;
  };
  // It reaches back to 12 - 3 = 9, inside the fog's end, while the next lamp stops at 30 - 5 = 25
  // and can light nothing that shows.
  lamp(12, 3);   // reaches back inside the end
  lamp(30, 5);   // lights only what the fog hides
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.1f, 0.2f, 0.3f, 1};
  RenderSettings::fogEndDistance = 10;
  engine.Tick(0.02f);
  const RenderFrame& f = system->lastFrame();
  EXPECT_EQ(f.draws.size(), 2u);
  EXPECT_EQ(f.lights.size(), 1u);
  // The background takes the fog's colour, so the place of a box left out looks the same as fully
  // fogged geometry.
  EXPECT_FLOAT_EQ(f.camera.clearColor.b, 0.3f);
  RenderSettings::fog = false;
  engine.Tick(0.02f);
  // With the fog off the same scene is complete again: three boxes and both lamps.
  EXPECT_EQ(system->lastFrame().draws.size(), 3u);
  EXPECT_EQ(system->lastFrame().lights.size(), 2u);
  RenderSettings::fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  RenderSettings::fogEndDistance = 300;
}

TEST_F(RenderComponents, RoomVisibilityLeavesOutWhatTheCameraCannotSeeFromItsRoom) {
  Camera* camera = MakeCamera();
  // Three rooms of 4 m in a row along +x, one cell of 4 m each: the first and the second see
  // each other, the third sees neither (a solid wall).
  auto* rooms = engine.ActiveScene().CreateObject("Rooms")->AddComponent<RoomVisibility>();
  // From x = -2 the three cells cover -2 to 2, 2 to 6 and 6 to 10, one for each room, and the list
  // 0, 1, 2 assigns them to the zones in order.
  rooms->grid.origin = {-2, 0, -2};
  rooms->grid.cell = 4;
  rooms->grid.columns = 3;
  rooms->grid.rows = 1;
  rooms->grid.layers.push_back({-1, 4, {0, 1, 2}});
  // The zone boxes are 5 m wide around cells of 4 m, so neighbours overlap by 1 m: the first ends
  // at x = 2.5 and the second starts at 1.5.
  for (float x : {0.0f, 4.0f, 8.0f}) rooms->zones.push_back(Bounds::FromMinMax({x - 2.5f, -1, -2.5f}, {x + 2.5f, 4, 2.5f}));
  rooms->ClearSees();
  for (int a = 0; a < 3; ++a) rooms->SetSees(a, a);
  // Sight is stored one way at a time, so both directions are set. The third room is left seeing
  // itself alone.
  rooms->SetSees(0, 1);
  rooms->SetSees(1, 0);
  // Light baked from the "hall" group's two lamps (1 each when baked) on the first room's wall.
  auto baked = std::make_shared<Mesh>(Primitives::Get(PrimitiveType::Cube)->vertices(), Primitives::Get(PrimitiveType::Cube)->indices());
  ASSERT_TRUE(baked->SetBakedLight(std::vector<VertexLight>(baked->vertices().size()), {{"hall"}, {2.0f}}));
  MakeBox("Near", {0, 1, 1.5f})->mesh = baked;
  MakeBox("Next", {4, 1, 1.5f});
  MakeBox("Walled", {8, 1, 1.5f});
  auto* far = engine.ActiveScene().CreateObject("Far Lamp")->AddComponent<Light>();
  // With a range of 1 it covers x from 8 to 10 and so touches the third room alone. The near lamp
  // at the origin covers -2 to 2 and stays out of the third room.
  far->transform().localPosition = {9, 2, 0};
  far->range = 1;
  far->bakeGroup = "hall";
  auto* nearLamp = engine.ActiveScene().CreateObject("Near Lamp")->AddComponent<Light>();
  nearLamp->range = 2;
  nearLamp->bakeGroup = "hall";
  struct Case {
    glm::vec3 eye;
    std::vector<std::string> drawn;
    std::size_t lights;
    const char* where;
  };
  const Case cases[] = {
      {{0, 1, -1.5f}, {"Near", "Next"}, 1, "in the first room"},
      {{8, 1, -1.5f}, {"Walled"}, 1, "in the walled room"},
      {{0, 6, -1.5f}, {"Near", "Next", "Walled"}, 2, "above every room: in no zone, everything"},
  };
  for (const Case& c : cases) {
    camera->transform().localPosition = c.eye;
    camera->transform().LookAt({c.eye.x + 0.01f, 1, 1.5f});
    camera->farClipPlane = 100;
    // The very wide view and the distant far plane keep the frustum out of the question, so a
    // missing box is due to the rooms.
    camera->fieldOfView = 170;
    engine.Tick(0.02f);
    const RenderFrame& f = system->lastFrame();
    std::vector<std::string> drawn;
    // Draws carry no object name, so the box is recognised by the x of its translation column: the
    // boxes stand at 0, 4 and 8, and 2 and 6 lie between them.
    for (const DrawItem& d : f.draws) drawn.push_back(d.model[3].x < 2 ? "Near" : d.model[3].x < 6 ? "Next" : "Walled");
    // Sorted because this test cares about which boxes are drawn, not in what order.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, c.drawn) << c.where;
    EXPECT_EQ(f.lights.size(), c.lights) << c.where;
    // A lamp left out still counts towards how its group shines on what is drawn.
    ASSERT_EQ(f.lightGroups.size(), 1u) << c.where;
    // Both lamps count at any eye position, (1 + 1) / 2 = 1. If the left-out lamp were dropped
    // from the sum, the baked wall would go half dark as the camera changed rooms.
    EXPECT_NEAR(f.lightGroups[0].light.x, 1.0f, 1e-5f) << c.where;
  }
}

}  // namespace
}  // namespace lurk
