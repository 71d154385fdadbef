/*
 * Reads particle settings from scene JSON and drives one ParticleSimulation from a component. The
 * reader fills a separate ParticleSettings and hands it over only once every member has passed its
 * check, so a bad object leaves the caller's value untouched. At run time the component's public
 * settings are the copy to edit: Play, Emit and EmitAt push them into _sim, while Simulate steps
 * with whatever was pushed last. Awake settles the preset before it creates the simulation and
 * starts it.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/EnabledList.h"

namespace lurk {

namespace {

constexpr int MAX_PARTICLES_LIMIT = 100000;
constexpr float RATE_LIMIT = 100000;
constexpr float SPAN_LIMIT = 1e4f;

bool ReadRange(const JsonValue& v, float& lo, float& hi, float limit, LoadContext& ctx, std::string& error) {
  glm::vec2 range;
  if (!FieldCodec<glm::vec2>::Read(v, range, ctx, error)) return false;
  // Written as a negated test so that NaN is refused too, since every comparison with NaN is
  // false. The outputs are set only after both ends pass.
  if (!(range.x >= 0 && range.x <= range.y && range.y <= limit))
    return error = "expected [min, max] with 0 <= min <= max <= " + std::to_string(static_cast<int>(limit)), false;
  lo = range.x;
  hi = range.y;
  return true;
}

bool ReadBounded(const JsonValue& v, float& out, float lo, float hi, LoadContext& ctx, std::string& error) {
  float n = 0;
  if (!FieldCodec<float>::Read(v, n, ctx, error)) return false;
  // Both ends of the range are allowed, and NaN fails as in ReadRange.
  if (!(n >= lo && n <= hi)) return error = "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi), false;
  out = n;
  return true;
}

bool ReadVector(const JsonValue& v, glm::vec3& out, LoadContext& ctx, std::string& error) {
  glm::vec3 n;
  if (!FieldCodec<glm::vec3>::Read(v, n, ctx, error)) return false;
  // The limit applies to each component, not to the vector's length.
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(n[i]) <= SPAN_LIMIT)) return error = "expected values within +-10000", false;
  out = n;
  return true;
}

}  // namespace

bool FieldCodec<ParticleSettings>::Read(const JsonValue& v, ParticleSettings& out, LoadContext& ctx, std::string& error) {
  if (!v.IsObject()) return error = "expected an object of particle settings", false;
  ParticleSettings s;
  // The preset is applied in a pass of its own, so its place in the object does not matter:
  // {"emissionRate": 2, "preset": "Dust"} keeps the rate of 2 and takes the rest from Dust.
  for (const JsonMember& m : v.members)
    if (m.first == "preset" && !(m.second.IsString() && ParticleSettings::PresetByName(m.second.string, s)))
      return error = "\"preset\": expected \"Rain\", \"Sparks\" or \"Dust\"", false;
  for (const JsonMember& m : v.members) {
    const std::string& k = m.first;
    const JsonValue& x = m.second;
    bool ok = true;
    // Counts are read through this float and truncated, so 2.7 becomes 2. If the read fails it
    // stays 0, which does no harm because s is then discarded.
    float n = 0;
    if (k == "preset") continue;
    if (k == "emissionRate") ok = ReadBounded(x, s.emissionRate, 0, RATE_LIMIT, ctx, error);
    else if (k == "burstCount") ok = ReadBounded(x, n, 0, MAX_PARTICLES_LIMIT, ctx, error), s.burstCount = static_cast<int>(n);
    else if (k == "maxParticles") ok = ReadBounded(x, n, 1, MAX_PARTICLES_LIMIT, ctx, error), s.maxParticles = static_cast<int>(n);
    else if (k == "lifetime") ok = ReadRange(x, s.lifetimeMin, s.lifetimeMax, SPAN_LIMIT, ctx, error);
    else if (k == "size") ok = ReadRange(x, s.sizeMin, s.sizeMax, SPAN_LIMIT, ctx, error);
    else if (k == "velocityMin") ok = ReadVector(x, s.velocityMin, ctx, error);
    else if (k == "velocityMax") ok = ReadVector(x, s.velocityMax, ctx, error);
    else if (k == "gravity") ok = ReadVector(x, s.gravity, ctx, error);
    else if (k == "boxExtents") ok = ReadVector(x, s.boxExtents, ctx, error);
    else if (k == "startColor") ok = FieldCodec<Color>::Read(x, s.startColor, ctx, error);
    else if (k == "endColor") ok = FieldCodec<Color>::Read(x, s.endColor, ctx, error);
    else if (k == "looping") ok = FieldCodec<bool>::Read(x, s.looping, ctx, error);
    else if (k == "duration") ok = ReadBounded(x, s.duration, 0, SPAN_LIMIT, ctx, error);
    else if (k == "additive") ok = FieldCodec<bool>::Read(x, s.additive, ctx, error);
    else if (k == "streakLength") ok = ReadBounded(x, s.streakLength, 0, SPAN_LIMIT, ctx, error);
    else if (k == "endSizeScale") ok = ReadBounded(x, s.endSizeScale, 0, SPAN_LIMIT, ctx, error);
    else if (k == "shape") {
      if (x.IsString() && x.string == "Soft") s.shape = ParticleShape::Soft;
      else if (x.IsString() && x.string == "Streak") s.shape = ParticleShape::Streak;
      else if (x.IsString() && x.string == "Ring") s.shape = ParticleShape::Ring;
      else ok = false, error = "expected \"Soft\", \"Streak\" or \"Ring\"";
    } else {
      // A misspelt key is an error instead of being ignored. It returns at once because the
      // message already names the key.
      return error = "unknown particle setting \"" + k + "\"", false;
    }
    // Puts the key in front of the helper's message, as in "duration": expected a number from
    // 0.000000 to 10000.000000.
    if (!ok) return error = "\"" + k + "\": " + error, false;
  }
  out = s;
  return true;
}

std::vector<ParticleSystem*> ParticleSystem::enabledSystems() { return EnabledList<ParticleSystem>::Shared().items(); }

void ParticleSystem::Awake() {
  // PresetByName writes to settings only when it knows the name, so after the warning the
  // component carries on with the settings it had.
  if (!settingsGiven && !preset.empty() && !ParticleSettings::PresetByName(preset, settings)) {
    Log::Warning("particle system \"" + gameObject().name + "\": unknown preset \"" + preset + "\"");
  }
  // This replaces the whole simulation, including its collision test and emission switch, so those
  // have to be set after Awake.
  _sim = ParticleSimulation(seed);
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { EnabledList<ParticleSystem>::Shared().Add(this); }
void ParticleSystem::OnDisable() { EnabledList<ParticleSystem>::Shared().Remove(this); }

void ParticleSystem::Play() {
  // The simulation works from its own copy, so edits to settings during playback take effect only
  // at the next Play, Emit or EmitAt. The copy is made even when the system is already playing and
  // _sim.Play() does nothing.
  _sim.settings = settings;
  _sim.Play();
}
void ParticleSystem::Stop(bool clear) { _sim.Stop(clear); }
void ParticleSystem::Clear() { _sim.Clear(); }
void ParticleSystem::Emit(int count) {
  _sim.settings = settings;
  _sim.Emit(count, transform().localToWorldMatrix());
}

void ParticleSystem::EmitAt(const glm::vec3& worldPosition, int count) {
  _sim.settings = settings;
  glm::mat4 at = transform().localToWorldMatrix();
  // Only the translation column is replaced, so spawn offsets and velocities still follow the
  // object's rotation and scale.
  at[3] = glm::vec4(worldPosition, 1.0f);
  _sim.Emit(count, at);
}

void ParticleSystem::SetCollisionTest(std::function<bool(const glm::vec3&, const glm::vec3&)> test) {
  _sim.collisionTest = std::move(test);
}

void ParticleSystem::Simulate(float deltaTime) {
  _sim.Step(deltaTime, transform().localToWorldMatrix());
  // Collected even without a callback, otherwise the list would grow for as long as particles hit
  // things. Being a local copy, it is not disturbed if the callback emits more particles.
  std::vector<glm::vec3> hits = _sim.TakeCollisions();
  if (onParticleCollision) {
    for (const glm::vec3& h : hits) onParticleCollision(h);
  }
}

}  // namespace lurk
