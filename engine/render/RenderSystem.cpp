/*
 * Drives a frame from the enabled components to the window. OnRender applies screen and quality
 * settings, draws the cameras that have a target texture, then the screen's camera, and at last
 * swaps buffers and paces. Both kinds of drawing go through BuildFrame, which turns components
 * into plain frame data; the screen uses _frame and camera textures _targetFrame, so neither
 * overwrites the other. Member lists such as _renderers and _lights are scratch copies, refilled
 * from the enabled lists. Headless, the frame is still built and culled.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RoomVisibility.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

namespace lurk {
namespace {

RenderSystem* current = nullptr;

}  // namespace

// The renderer is created after the window because it needs the window's answer from gles(). The
// system becomes current only at the end, so a failed attempt leaves an earlier one in place.
std::unique_ptr<RenderSystem> RenderSystem::Create(const Options& options, std::string& error) {
  std::unique_ptr<RenderSystem> system(new RenderSystem());
  if (!options.headless) {
    system->_window = Window::Create(options.window, error);
    if (!system->_window) return nullptr;
    system->_renderer = Renderer::Create(system->_window->gles(), error);
    if (!system->_renderer) return nullptr;
    GraphicsDevice::softwareRasterizer = system->_renderer->softwareRasterizer();
    Screen::width = system->_window->width();
    Screen::height = system->_window->height();
    Screen::fullScreen = options.window.fullScreen;
  }
  system->_drawOnRequest = options.drawOnRequest && system->_renderer;
  // Recording the starting values as already applied keeps the first OnRender from asking the
  // window for the size it already has.
  system->_appliedWidth = Screen::width;
  system->_appliedHeight = Screen::height;
  system->_appliedFullScreen = Screen::fullScreen;
  current = system.get();
  return system;
}

RenderSystem* RenderSystem::Current() { return current; }

RenderSystem::~RenderSystem() {
  // A later Create may have taken over as current; its pointer and debug lines must then be left
  // alone.
  if (current == this) {
    current = nullptr;
    DebugLines::Clear();
  }
  _renderer.reset();  // needs the window's context
  _window.reset();
}

const RenderStats& RenderSystem::stats() const { return _renderer ? _renderer->stats() : _headlessStats; }

void RenderSystem::OnAnimate(float deltaTime) {
  // A collision callback may switch systems on or off: the list is a copy.
  EnabledList<ParticleSystem>::Shared().ItemsInto(_particleSystems);
  for (ParticleSystem* p : _particleSystems) {
    // Tested at each step, not up front, because an earlier system's simulation may have switched
    // this one off.
    if (p->IsAlive() && p->isActiveAndEnabled()) p->Simulate(deltaTime);
  }
}

void RenderSystem::OnWindowResized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Updating the applied size along with the public one marks the change as the window's own;
  // otherwise ApplyScreenAndQuality would take it for a request and resize the window again.
  Screen::width = _appliedWidth = width;
  Screen::height = _appliedHeight = height;
}

void RenderSystem::ApplyScreenAndQuality() {
  // A resolution the game asked for goes to the window.
  if (Screen::width != _appliedWidth || Screen::height != _appliedHeight || Screen::fullScreen != _appliedFullScreen) {
    if (_window) {
      if (Screen::fullScreen != _appliedFullScreen) _window->SetFullScreen(Screen::fullScreen);
      _window->Resize(Screen::width, Screen::height);
    }
    _appliedWidth = Screen::width;
    _appliedHeight = Screen::height;
    _appliedFullScreen = Screen::fullScreen;
  }
  // Runs once each time the setting is turned on and covers the textures registered by then;
  // point-filtered ones and those with anisotropy level 0 are left as they are. Turning the
  // setting off rearms the flag without restoring the old filters.
  if (QualitySettings::trilinearAnisotropicTextures && !_texturesUpgraded) {
    for (const auto& t : RenderAssets::Textures()) {
      if (t->filterMode != FilterMode::Point && t->anisoLevel != 0) {
        t->filterMode = FilterMode::Trilinear;
        t->anisoLevel = 16;
      }
    }
    _texturesUpgraded = true;
  }
  if (!QualitySettings::trilinearAnisotropicTextures) _texturesUpgraded = false;
  _pacer.SetTargetFrameRate(QualitySettings::targetFrameRate);
}

namespace {

// The frame's index of a light group, added on first sight; NO_LIGHT_GROUP past the limit.
std::uint8_t LightGroupIndex(std::vector<LightGroupItem>& groups, std::vector<float>& baked, const std::string& name) {
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].name == name) return static_cast<std::uint8_t>(i);
  }
  // With MAX_LIGHT_GROUPS at 8, a ninth name gets NO_LIGHT_GROUP, which callers must test before
  // using the result as an index. Both vectors grow together, so one index serves both.
  if (groups.size() >= static_cast<std::size_t>(MAX_LIGHT_GROUPS)) return NO_LIGHT_GROUP;
  groups.push_back({name, glm::vec3(0.0f)});
  baked.push_back(0.0f);
  return static_cast<std::uint8_t>(groups.size() - 1);
}

}  // namespace

// With marksVisibility it also rewrites the enabled renderers' _visible flags, so only the
// screen's pass asks for that. With culled false, neither rooms nor fog remove anything. A null
// camera leaves frame.camera's view as it was and turns off room culling. Draws outside the
// frustum stay in the list; sorting them out is CullVisible's work.
void RenderSystem::BuildFrame(const Camera* camera, RenderFrame& frame, bool marksVisibility, bool culled) {
  frame.draws.clear();
  frame.lights.clear();
  frame.lightGroups.clear();
  _groupBaked.clear();
  if (camera != nullptr) frame.camera = camera->View();
  frame.camera.pixelWidth = std::max(frame.camera.pixelWidth, 1);
  frame.camera.pixelHeight = std::max(frame.camera.pixelHeight, 1);
  // Visibility, the same with and without a GPU, from the bounds each draw carries anyway.
  const Frustum frustum = frame.camera.frustum();
  // SeenZones also fills _seenZones, which the tests below read; when it returns false, nothing is
  // hidden by walls.
  const bool byRooms = culled && camera != nullptr && SeenZones(frame.camera.position);
  // Past the fog's end everything is the fog's colour: what lies wholly beyond it is not drawn,
  // and the picture is cleared to that colour instead.
  const bool byFog = culled && RenderSettings::fog && RenderSettings::fogEndDistance > 0.0f;
  const float fogEnd = RenderSettings::fogEndDistance;
  if (byFog) frame.camera.clearColor = RenderSettings::fogColor;
  const glm::vec3 eye = frame.camera.position;
  EnabledList<MeshRenderer>::Shared().ItemsInto(_renderers);
  for (MeshRenderer* r : _renderers) {
    // Reset before the early exits, so a renderer without a mesh does not keep last frame's
    // answer.
    if (marksVisibility) r->_visible = false;
    if (!r->mesh) continue;
    const glm::mat4 model = r->transform().localToWorldMatrix();
    const Bounds bounds = r->mesh->bounds().Transformed(model);
    if (marksVisibility) r->_visible = camera != nullptr && frustum.Intersects(bounds);
    if (r->materials.empty() || !r->materials.front()) continue;
    DrawItem d{r->mesh.get(), r->materials.front().get(), model, bounds, r->castShadows};
    const LightProbe& probe = r->lightProbe;
    // A probe counts only for a mesh with no baked light of its own, and only while the bounds'
    // centre is within PROBE_REACH of the probe's position, so an object moved too far goes
    // without it.
    const bool probed = r->mesh->bakedLight().empty() && probe.baked &&
                        glm::length(bounds.center - probe.position) <= MeshRenderer::PROBE_REACH;
    const BakedGroups& groups = probed ? probe.groups : r->mesh->bakedGroups();
    if (probed) {
      d.probe = glm::vec4(probe.share, 1.0f);
      d.probeDirection = glm::vec4(probe.direction, probe.directShare);
    }
    if (!r->mesh->bakedLight().empty() || probed) {
      d.baked = true;
      for (std::size_t k = 0; k < groups.names.size(); ++k) {
        // Groups are entered before the room and fog tests, so a hidden mesh also takes up group
        // slots and gives its baked intensity.
        d.groups[k] = LightGroupIndex(frame.lightGroups, _groupBaked, groups.names[k]);
        if (d.groups[k] != NO_LIGHT_GROUP) _groupBaked[d.groups[k]] = groups.bakedIntensity[k];
      }
    }
    // Behind the walls of the rooms the camera sees: not drawn (still "visible" to the
    // frustum test above, which is what game code asks).
    if (byRooms && !InSeenZone(bounds)) continue;
    if (byFog && bounds.SqrDistance(eye) > fogEnd * fogEnd) continue;
    frame.draws.push_back(d);
  }
  EnabledList<Light>::Shared().ItemsInto(_lights);
  for (Light* l : _lights) {
    LightItem item = l->Item();
    if (item.baked) {
      // Every light of a group counts towards how it shines now, seen or not.
      item.group = LightGroupIndex(frame.lightGroups, _groupBaked, l->bakeGroup);
      if (item.group != NO_LIGHT_GROUP)
        frame.lightGroups[item.group].light += glm::vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    }
    if (item.type != LightType::Directional) {
      if (byRooms && !ReachesSeenZone(item.position, item.range)) continue;
      // A light is judged by its nearest reach: with the fog ending at 300, one 320 away with
      // range 30 stays, since 320 - 30 = 290.
      if (byFog && glm::length(item.position - eye) - item.range > fogEnd) continue;
    }
    frame.lights.push_back(item);
  }
  // Each group's light now over its intensity when baked: 1 x its colour as baked, 0 when off.
  for (std::size_t g = 0; g < frame.lightGroups.size(); ++g) {
    // A group baked at intensity 3 whose white lights now shine at 1 and 2 gives 3 / 3 = 1 per
    // channel; with the second off, 1 / 3. The test avoids dividing by zero when no mesh supplied
    // a baked intensity.
    frame.lightGroups[g].light = _groupBaked[g] > 0.0f ? frame.lightGroups[g].light / _groupBaked[g] : glm::vec3(0.0f);
  }
  EnabledList<ParticleSystem>::Shared().ItemsInto(_particleSystems);
  // The frame's batches keep their storage: the ones left over this frame are only emptied.
  std::size_t batches = 0;
  for (ParticleSystem* p : _particleSystems) {
    if (p->particleCount() == 0) continue;
    if (batches == frame.particles.size()) frame.particles.emplace_back();
    p->BatchInto(frame.particles[batches++]);
  }
  for (std::size_t i = batches; i < frame.particles.size(); ++i) frame.particles[i].particles.clear();
  EnabledList<TextMesh>::Shared().ItemsInto(_texts);
  std::size_t texts = 0;  // the same for the texts
  for (TextMesh* t : _texts) {
    if (t->text.empty()) continue;
    if (texts == frame.texts.size()) frame.texts.emplace_back();
    t->ItemInto(frame.texts[texts++]);
  }
  for (std::size_t i = texts; i < frame.texts.size(); ++i) frame.texts[i].glyphs.clear();
  frame.ambient = RenderSettings::ambientLight;
  frame.fog = {RenderSettings::fog, RenderSettings::fogColor, RenderSettings::fogStartDistance,
               RenderSettings::fogEndDistance};
  frame.globals = GlobalShading::FromShader();
  const PostProcess* post = camera != nullptr ? camera->gameObject().GetComponent<PostProcess>() : nullptr;
  frame.post = post != nullptr ? post->Settings() : PostSettings{};
  frame.quality.renderScale = RenderSettings::renderScale * QualitySettings::renderScale;
  frame.quality.shadowResolution = QualitySettings::shadowResolution;
  frame.quality.bloom = QualitySettings::bloom;
  frame.quality.blendMipLevels = QualitySettings::blendMipLevels;
  frame.quality.msaaSamples = std::max(QualitySettings::antiAliasing, 1);
  // The cast goes by number, so both enums must keep matching values.
  frame.quality.anisotropic = static_cast<AnisotropicMode>(static_cast<int>(QualitySettings::anisotropicFiltering));
  frame.ui = _ui;
}

bool RenderSystem::SeenZones(const glm::vec3& eye) {
  _seenZones.clear();
  const RoomVisibility* rooms = RoomVisibility::Current();
  if (rooms == nullptr) return false;
  const int zone = rooms->ZoneAt(eye);
  if (zone < 0) return false;
  for (int z = 0; z < static_cast<int>(rooms->zones.size()); ++z) {
    if (rooms->Sees(zone, z)) _seenZones.push_back(rooms->zones[static_cast<std::size_t>(z)]);
  }
  return true;
}

bool RenderSystem::InSeenZone(const Bounds& bounds) const {
  for (const Bounds& zone : _seenZones) {
    if (zone.Intersects(bounds)) return true;
  }
  return false;
}

// Tests a sphere against boxes: a light placed behind a wall still counts when its range touches a
// seen zone.
bool RenderSystem::ReachesSeenZone(const glm::vec3& position, float range) const {
  for (const Bounds& zone : _seenZones) {
    if (zone.SqrDistance(position) <= range * range) return true;
  }
  return false;
}

// Does nothing without a target texture or a renderer. This pass leaves the _visible flags alone,
// since they answer for the screen's camera.
void RenderSystem::RenderCamera(Camera& camera) {
  if (!camera.targetTexture || !_renderer) return;
  BuildFrame(&camera, _targetFrame, false);
  _targetFrame.ui = nullptr;
  _renderer->RenderToTexture(_targetFrame, *camera.targetTexture);
}

void RenderSystem::DrawScreen() {
  const Camera* view = nullptr;
  EnabledList<Camera>::Shared().ItemsInto(_cameras);
  for (Camera* c : _cameras) {
    if (c->targetTexture) continue;
    // The greatest depth wins, and on a tie the camera met first stays: depths 0, 2, 2 pick the
    // second.
    if (view == nullptr || c->depth > view->depth) view = c;
  }
  BuildFrame(view, _frame, true);
  DebugLines::TakeInto(_frame.lines);
  if (!_renderer || _drawOnRequest) {
    _headlessStats = {};
    _visible.clear();
    if (view != nullptr) CullVisible(_frame.draws, _frame.camera, _visible);
    _headlessStats.visibleDraws = static_cast<int>(_visible.size());
    _headlessStats.lights = static_cast<int>(_frame.lights.size());
    ++_framesDrawn;
    return;
  }
  WarmNewTextures(view);
  if (_window) {
    _renderer->RenderToWindow(_frame, Screen::width, Screen::height, _window->width(), _window->height());
  } else {
    _renderer->Render(_frame, Screen::width, Screen::height);
  }
  ++_framesDrawn;
}

// Has the renderer prepare newly met textures ahead of the screen's draw. The scan is skipped
// while the compared quality values and the number of enabled renderers stay the same; a quality
// change forgets what was warmed. It must follow BuildFrame, which fills _frame.quality and
// _renderers.
void RenderSystem::WarmNewTextures(const Camera* view) {
  const RenderQuality& q = _frame.quality;
  const RenderQuality& w = _warmedQuality;
  const bool sameQuality = q.renderScale == w.renderScale && q.msaaSamples == w.msaaSamples &&
                           q.anisotropic == w.anisotropic && q.blendMipLevels == w.blendMipLevels;
  if (sameQuality && _renderers.size() == _warmedRenderers) return;
  if (!sameQuality) _warmedTextures.clear();
  _warmedQuality = q;
  _warmedRenderers = _renderers.size();
  bool fresh = false;
  for (const MeshRenderer* r : _renderers) {
    if (!r->mesh || r->materials.empty() || !r->materials.front()) continue;
    const Texture* texture = r->materials.front()->mainTexture.get();
    const std::uint64_t id = texture != nullptr ? texture->id : 0;
    if (std::find(_warmedTextures.begin(), _warmedTextures.end(), id) != _warmedTextures.end()) continue;
    _warmedTextures.push_back(id);
    fresh = true;
  }
  if (!fresh) return;
  // Built with culling off, so meshes behind walls or beyond the fog are included. This refills
  // _renderers, so it must come after the loop above.
  BuildFrame(view, _targetFrame, false, false);
  _targetFrame.ui = nullptr;
  _renderer->Warm(_targetFrame, Screen::width, Screen::height);
}

void RenderSystem::DrawTargets() {
  // A copy: drawing a camera may enable or disable others.
  EnabledList<Camera>::Shared().ItemsInto(_cameras);
  for (Camera* c : _cameras) {
    if (c->targetTexture) RenderCamera(*c);
  }
}

void RenderSystem::OnRender() {
  ApplyScreenAndQuality();
  // Targets come first, so that surfaces on screen showing a camera texture get this frame's
  // picture.
  if (_renderer && !_drawOnRequest) DrawTargets();
  DrawScreen();
  if (_window && _renderer && !_drawOnRequest) {
    _window->SwapBuffers();
    if (!_window->offscreen()) _pacer.Pace();
  }
}

bool RenderSystem::Screenshot(const std::string& path, std::string& error) {
  if (!_renderer) {
    error = "no picture to save: running headless";
    return false;
  }
  if (_framesDrawn == 0) DrawScreen();
  // The frame shown went to the window: drawn again, the same, into the picture (with
  // drawOnRequest it was only built and culled, and its camera textures are drawn first).
  if (_drawOnRequest) DrawTargets();
  // Drawing the targets went through _targetFrame, so _frame still holds the screen's data here.
  _renderer->Render(_frame, Screen::width, Screen::height);
  return _renderer->ReadOutput().SavePng(path, error);
}

}  // namespace lurk
