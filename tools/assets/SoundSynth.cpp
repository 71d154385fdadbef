/*
 * Synthesises the game's effects and loops from noise, sines and saw waves. A typical recipe seeds
 * its own random stream, makes a blank clip, lays sounds into it, folds the tail into the head if
 * it is to loop, and sets the peak last. The random draws are part of a sound: adding or removing
 * one shifts those after it, so the result changes for the same seed. The table at the end ties
 * asset names to recipes with fixed arguments, and a clip is made when its name is asked for.
 */
#include "tools/assets/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace lurk::SoundSynth {

namespace {

// Seconds are turned into sample counts with this one rate throughout, and Blank stamps it on the
// clip, so clips made here can be added sample by sample without resampling.
constexpr int RATE = 44100;
constexpr float TAU = 6.2831853f;

// Biquad filter (direct form I) with the usual low-pass, band-pass and high-pass designs.
class Biquad {
 public:
  enum class Kind { LowPass, BandPass, HighPass };
  Biquad(Kind kind, float frequency, float q) { Set(kind, frequency, q); }
  // Changes the coefficients but leaves the stored history alone, so a filter can be retuned in
  // the middle of a sound without restarting from silence. The wind and the monster's swing depend
  // on that.
  void Set(Kind kind, float frequency, float q) {
    // The upper bound is 19845 Hz, which stays under half the sample rate (22050 Hz), where the
    // design formulas stop being usable.
    frequency = std::clamp(frequency, 10.0f, RATE * 0.45f);
    const float w = TAU * frequency / RATE, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    float b0, b1, b2;
    switch (kind) {
      case Kind::LowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
      case Kind::HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
      // The band-pass has a gain of 1 at its centre whatever q is. A higher q narrows the band, so
      // noise through it comes out weaker and needs a larger level.
      default: b0 = alpha, b1 = 0, b2 = -alpha; break;
    }
    const float a0 = 1 + alpha;
    // Dividing by a0 once here saves a division for each sample in the filter call.
    _b0 = b0 / a0, _b1 = b1 / a0, _b2 = b2 / a0, _a1 = -2 * c / a0, _a2 = (1 - alpha) / a0;
  }
  // Each call advances the filter by one sample, so it must be called once per sample and in
  // order. The history starts at zero, as if silence had come before.
  float operator()(float x) {
    const float y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    // The older values are overwritten first; the other way round, both history slots would hold
    // the newest sample.
    _x2 = _x1, _x1 = x, _y2 = _y1, _y1 = y;
    return y;
  }

 private:
  float _b0 = 0, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

using BQ = Biquad::Kind;

// Makes a silent mono clip, its length cut down to whole samples: 2 s gives 88200. A negative
// length gives an empty clip, which the loops and Normalise accept.
PcmClip Blank(float seconds) {
  PcmClip c;
  c.sampleRate = RATE;
  c.samples.assign(static_cast<size_t>(std::max(0.0f, seconds) * RATE), 0.0f);
  return c;
}

// Fast attack, exponential decay (seconds to fall to about 1/1000).
float Envelope(float t, float attack, float decay) {
  if (t < 0) return 0;
  // An attack of zero does not divide by zero: t is then not below it, and the decay starts at
  // full level at once.
  if (t < attack) return t / attack;
  return std::exp(-6.9f * (t - attack) / decay);
}

// Scales the clip up or down so its loudest sample sits at `peak`. A measured peak of 0.25 with a
// target of 0.5 doubles everything. Level arguments within a recipe therefore set the balance of
// its layers, while the final loudness comes from here. Layers added after this call could pass
// the peak.
void Normalise(PcmClip& c, float peak) {
  float m = 0;
  for (float s : c.samples) m = std::max(m, std::fabs(s));
  // A silent clip has no peak to scale by, so it is left as it is.
  if (m > 1e-9f)
    for (float& s : c.samples) s *= peak / m;
}

// Cross-fades the tail into the head so the clip loops without a click.
void MakeLoop(PcmClip& c, float fadeSeconds) {
  // The fade takes at most half the clip, so head and tail do not overlap. With a fade of zero the
  // loop below does not run, and its division is not reached.
  const size_t fade = std::min(c.samples.size() / 2, static_cast<size_t>(fadeSeconds * RATE));
  // The clip gets shorter by the fade. Recipes that must keep a requested length add it
  // beforehand: wind of 8 s is made 9 s long and loses 1 s here.
  const size_t n = c.samples.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the weight is 0, so the first sample becomes the old sample n, the one that came
    // right after n - 1. Wrapping from the new end to the start thus continues the original
    // signal, and the head takes over gradually.
    c.samples[i] = c.samples[i] * w + c.samples[n + i] * (1 - w);
  }
  c.samples.resize(n);
}

// A short burst of band-passed noise: the body of footsteps, knocks and thumps.
void NoiseBurst(PcmClip& c, SynthRandom& r, float start, float centre, float q, float attack, float decay, float level) {
  // A new filter for each burst, so no ringing from an earlier one leaks in.
  Biquad f(BQ::BandPass, centre, q);
  const size_t s0 = static_cast<size_t>(start * RATE);
  // The burst is cut at attack + decay, where the envelope is down to about 0.001, so the cut
  // leaves no audible step.
  const size_t len = static_cast<size_t>((attack + decay) * RATE);
  for (size_t i = 0; i < len && s0 + i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Adds to what is there, so bursts may overlap. The part of a burst past the end of the clip
    // is dropped.
    c.samples[s0 + i] += f(r.Signed()) * Envelope(t, attack, decay) * level;
  }
}

// Adds a decaying sine, timed and cut like a noise burst. The phase counts from the tone's own
// start, so it begins at zero wherever it is placed. It draws nothing from the random stream, so
// adding a tone with fixed values leaves the noise around it unchanged.
void Tone(PcmClip& c, float start, float frequency, float attack, float decay, float level) {
  const size_t s0 = static_cast<size_t>(start * RATE);
  const size_t len = static_cast<size_t>((attack + decay) * RATE);
  for (size_t i = 0; i < len && s0 + i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    c.samples[s0 + i] += std::sin(TAU * frequency * t) * Envelope(t, attack, decay) * level;
  }
}

// Voice-like filtering: parallel band-passes at vowel formants.
struct Formants {
  Biquad f1, f2, f3;
  Formants(float a, float b, float d) : f1(BQ::BandPass, a, 4), f2(BQ::BandPass, b, 6), f3(BQ::BandPass, d, 8) {}
  // The higher bands are weighted down, which keeps the voice dark. The filters hold history, so
  // one set must serve one sound from start to end.
  float operator()(float x) { return f1(x) * 1.0f + f2(x) * 0.6f + f3(x) * 0.25f; }
};

// A monster voice: noise and a buzzing source amplitude-modulated at `am` Hz, through
// formants, with soft clipping. `pitch(t)` gives the buzz frequency over time.
PcmClip Voice(SynthRandom& r, float seconds, float am, const std::function<float(float)>& pitch,
              const std::function<float(float)>& loudness, float drive) {
  // The result is not normalised: the callers set the peak, and the attack mixes the voice with
  // other layers first.
  PcmClip c = Blank(seconds);
  Formants formants(r.Range(280, 340), r.Range(620, 760), r.Range(2300, 2700));
  Biquad low(BQ::LowPass, 1800, 0.7f);
  float phase = 0, amPhase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The phase is summed step by step instead of computed as pitch times t, so a pitch that
    // changes causes no jump. At 80 Hz a step is 80/44100, about 0.0018 of a cycle.
    phase += pitch(t) / RATE;
    // The rate of the pulsing itself drifts by up to 6 Hz either way, about once in two seconds,
    // so the growl does not sound mechanical.
    amPhase += (am + 6 * std::sin(t * 3.1f)) / RATE;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    // Ranges from 0.1 to 1.0, so the voice dips between pulses but does not stop.
    const float mod = 0.55f + 0.45f * std::sin(TAU * amPhase);
    const float source = (saw * 0.6f + r.Signed() * 0.5f) * mod;
    // tanh keeps the signal within 1, so a higher `drive` mostly adds roughness. Loudness is
    // applied after it; before it, the clipping would flatten the fades.
    const float v = std::tanh(formants(source) * drive) * loudness(t);
    // Takes the edge off the overtones that the clipping adds.
    c.samples[i] = low(v);
  }
  return c;
}

// Rises in a straight line over `in` seconds and falls to zero at `length` over `out` seconds.
// With length 0.8 and out 0.3, t = 0.65 gives 0.15/0.3 = 0.5. Past `length` the negative value is
// clamped to 0, which recipes use to end a layer before the clip ends. Both `in` and `out` must be
// above zero.
float Fade(float t, float length, float in, float out) {
  return std::clamp(std::min(t / in, (length - t) / out), 0.0f, 1.0f);
}

}  // namespace

// The asset table makes footstep names from this list. A ground added here gets its four variants
// at once, but sounds like concrete until Footstep has a branch for it.
std::vector<std::string> GroundTypes() { return {"tile", "wood", "concrete", "dirt", "grass", "metal", "gravel", "mud"}; }

bool IsGroundType(const std::string& g) {
  for (const auto& t : GroundTypes())
    if (t == g) return true;
  return false;
}

// An unknown ground is not refused: it takes the concrete branch at the end, though with a random
// stream seeded from its own name.
PcmClip Footstep(const std::string& ground, std::uint64_t seed) {
  std::uint64_t groundSeed = 1469598103934665603ull;  // FNV-1a: the same on every platform
  // The cast to unsigned char keeps bytes above 127 from being sign-extended on platforms where
  // char is signed, which would change the hash.
  for (char ch : ground) groundSeed = (groundSeed ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  // The ground is part of the seed, so variant 0 on tile and variant 0 on wood do not share one
  // stream of noise.
  SynthRandom r(seed * 31 + groundSeed);
  // One pitch for the whole step moves its layers together by up to 10 percent, so variants differ
  // but still sound like one shoe.
  const float pitch = r.Range(0.9f, 1.1f), level = r.Range(0.8f, 1.0f);
  PcmClip c = Blank(0.45f);
  if (ground == "tile") {
    NoiseBurst(c, r, 0, 2600 * pitch, 1.2f, 0.001f, 0.06f, 0.9f);
    NoiseBurst(c, r, 0, 6000 * pitch, 2.0f, 0.0005f, 0.015f, 0.8f);  // the heel's click
    NoiseBurst(c, r, 0.035f, 1800 * pitch, 1.5f, 0.002f, 0.05f, 0.35f);
  } else if (ground == "wood") {
    NoiseBurst(c, r, 0, 900 * pitch, 1.0f, 0.002f, 0.08f, 0.8f);
    // The narrow band (q of 8) lets little noise through, hence a level well above the other
    // layers.
    NoiseBurst(c, r, 0, 190 * pitch, 8.0f, 0.003f, 0.16f, 2.5f);  // hollow body of the boards
    NoiseBurst(c, r, 0.04f, 600 * pitch, 1.2f, 0.002f, 0.06f, 0.3f);
  } else if (ground == "dirt") {
    NoiseBurst(c, r, 0, 500 * pitch, 0.7f, 0.008f, 0.14f, 1.0f);
    NoiseBurst(c, r, 0.02f, 1500 * pitch, 0.8f, 0.01f, 0.1f, 0.25f);
  } else if (ground == "grass") {
    for (int k = 0; k < 10; ++k)  // crunch: many tiny grains
      NoiseBurst(c, r, r.Range(0, 0.12f), r.Range(2500, 5000) * pitch, 1.5f, 0.002f, 0.03f, 0.25f);
    NoiseBurst(c, r, 0, 400 * pitch, 0.7f, 0.01f, 0.15f, 0.7f);
  } else if (ground == "gravel") {
    for (int k = 0; k < 16; ++k)  // stones grinding under the sole: coarser and longer than grass
      NoiseBurst(c, r, r.Range(0, 0.16f), r.Range(1200, 3200) * pitch, 2.0f, 0.002f, 0.04f, 0.35f);
    NoiseBurst(c, r, 0, 700 * pitch, 0.8f, 0.006f, 0.12f, 0.6f);
  } else if (ground == "mud") {
    NoiseBurst(c, r, 0, 260 * pitch, 0.9f, 0.02f, 0.18f, 1.0f);  // the sole sinking in
    NoiseBurst(c, r, 0.12f, 900 * pitch, 3.0f, 0.01f, 0.06f, 0.45f);  // and the suck as it lifts
    Tone(c, 0.12f, 180 * pitch, 0.01f, 0.08f, 0.2f);
  } else if (ground == "metal") {
    NoiseBurst(c, r, 0, 3000 * pitch, 1.0f, 0.001f, 0.04f, 0.8f);
    // The ratios are not whole numbers, which makes the ring metallic instead of musical. Higher
    // partials die sooner: 0.35 s for the first, 0.35/2.76 = 0.13 s for the second.
    for (float partial : {1.0f, 2.76f, 5.4f, 8.93f}) Tone(c, 0, 420 * pitch * partial, 0.001f, 0.35f / partial, 0.25f);
  } else {  // concrete
    NoiseBurst(c, r, 0, 1400 * pitch, 1.0f, 0.0015f, 0.07f, 1.0f);
    NoiseBurst(c, r, 0.03f, 900 * pitch, 1.2f, 0.002f, 0.06f, 0.3f);
  }
  // The random level goes into the target peak, giving 0.56 to 0.7. Applied to the samples before
  // this call, it would be scaled away.
  Normalise(c, 0.7f * level);
  return c;
}

// A saw wave whose pitch climbs as the door turns, roughened by random catches and shaped by a
// band-pass standing for the door's body.
PcmClip DoorCreak(std::uint64_t seed) {
  SynthRandom r(seed + 101);
  const float length = r.Range(1.0f, 1.6f);
  PcmClip c = Blank(length);
  Biquad body(BQ::BandPass, 900, 3), low(BQ::LowPass, 4000, 0.7f);
  float phase = 0, stick = 0;
  const float f0 = r.Range(160, 220), f1 = r.Range(300, 420);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float u = t / length;
    // Stick-slip: the hinge catches and releases at irregular moments.
    if (r.Uniform() < 40.0f / RATE) stick = 1;
    // A catch comes about 40 times a second on average and dies away at this rate: it halves in
    // about 1155 samples, or 26 ms. It speeds up the pitch and strengthens the saw while it lasts.
    stick *= 0.9994f;
    // The half cosine runs from 0 to 1 over the clip, so the pitch leaves f0 and reaches f1
    // gently. A slow wobble of 18 Hz either way is laid on top.
    const float f = f0 + (f1 - f0) * (0.5f - 0.5f * std::cos(u * 3.14159f)) + 18 * std::sin(t * 7);
    phase += f * (0.97f + 0.06f * stick) / RATE;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    const float v = (saw * (0.4f + 0.6f * stick) + r.Signed() * 0.15f) * Fade(t, length, 0.05f, 0.2f);
    // A little of the unfiltered signal is mixed back in, since the band-pass alone would remove
    // the scrape above and below the body.
    c.samples[i] = low(body(v) * 2 + v * 0.2f);
  }
  Normalise(c, 0.6f);
  return c;
}

// Three layers start together, a low tone, a thud and a bright smack; a rattle follows.
PcmClip DoorSlam(std::uint64_t seed) {
  SynthRandom r(seed + 202);
  PcmClip c = Blank(0.9f);
  Tone(c, 0, r.Range(55, 70), 0.002f, 0.35f, 1.0f);
  NoiseBurst(c, r, 0, 180, 1.0f, 0.002f, 0.25f, 1.6f);
  NoiseBurst(c, r, 0, 2500, 0.8f, 0.001f, 0.05f, 0.5f);
  // The random spacing is multiplied by k, so the knocks spread further apart with each step, the
  // last one coming 0.125 to 0.2 s after the first. They also weaken, from 0.4 to 0.4/3 = 0.13.
  for (int k = 0; k < 6; ++k)  // the rattle of the frame and the handle
    NoiseBurst(c, r, 0.05f + k * r.Range(0.025f, 0.04f), r.Range(2000, 4500), 4, 0.001f, 0.02f, 0.4f / (1 + k * 0.4f));
  Normalise(c, 0.9f);
  return c;
}

PcmClip LockRattle(std::uint64_t seed) {
  SynthRandom r(seed + 303);
  PcmClip c = Blank(0.5f);
  for (int k = 0; k < 7; ++k) {
    // The first click is at 0 and later ones scatter more: the seventh falls between 0.21 and 0.36
    // s. Clicks may change places, which does no harm because layers are added.
    const float t = k * r.Range(0.035f, 0.06f);
    // The base frequency is drawn anew for each partial, so the three do not form a fixed chord
    // and each click rings differently.
    for (float partial : {1.0f, 1.93f, 3.1f}) Tone(c, t, r.Range(1800, 2400) * partial, 0.0005f, 0.04f, 0.3f);
    NoiseBurst(c, r, t, 3500, 2, 0.0005f, 0.02f, 0.5f);
  }
  Normalise(c, 0.6f);
  return c;
}

namespace {

// The runners of a drawer: band-passed noise wobbling at `rollHz`, fading out by `run` seconds.
void DrawerRoll(PcmClip& c, SynthRandom& r, float centre, float rollHz, float run, float level) {
  // This layer writes over the clip instead of adding to it, so it must be laid down before any
  // burst or tone.
  Biquad f(BQ::BandPass, centre, 1.5f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Varies between 0.2 and 1.0. The inner sine pushes the wobble's timing back and forth, so the
    // runners do not turn evenly.
    const float roll = 0.6f + 0.4f * std::sin(TAU * rollHz * t + std::sin(TAU * 3 * t));
    c.samples[i] = f(r.Signed()) * roll * Fade(t, run, 0.03f, 0.07f) * level;
  }
}

}  // namespace

PcmClip DrawerSlide(std::uint64_t seed) {
  SynthRandom r(seed + 404);
  const float length = 0.7f;
  PcmClip c = Blank(length);
  // The roll has faded out at 0.55 s, exactly where the stop's burst begins.
  DrawerRoll(c, r, 700, 23, length - 0.15f, 1);
  NoiseBurst(c, r, length - 0.15f, 300, 2, 0.002f, 0.1f, 1.2f);  // the stop
  Normalise(c, 0.5f);
  return c;
}

// The latch comes 12 ms after the leaf: near enough to be one event, late enough to be heard as a
// second click.
PcmClip DoorClose(std::uint64_t seed) {
  SynthRandom r(seed + 606);
  PcmClip c = Blank(0.45f);
  NoiseBurst(c, r, 0, r.Range(140, 170), 1.2f, 0.002f, 0.18f, 1.0f);  // the leaf against the frame
  Tone(c, 0, r.Range(80, 95), 0.002f, 0.15f, 0.5f);
  NoiseBurst(c, r, 0.012f, 3200, 5, 0.0005f, 0.015f, 0.6f);  // the latch
  Tone(c, 0.012f, r.Range(2600, 2900), 0.0005f, 0.02f, 0.15f);
  Normalise(c, 0.6f);
  return c;
}

PcmClip DoorUnlock(std::uint64_t seed) {
  SynthRandom r(seed + 616);
  PcmClip c = Blank(0.35f);
  // Two clicks of the lock, the second 0.12 to 0.16 s after the first, so both fall before the
  // bolt settles at 0.2 s.
  for (const float t : {0.0f, r.Range(0.12f, 0.16f)}) {
    NoiseBurst(c, r, t, r.Range(2800, 3400), 6, 0.0005f, 0.012f, 1.0f);
    for (float partial : {1.0f, 2.4f}) Tone(c, t, r.Range(1500, 1700) * partial, 0.0005f, 0.03f, 0.25f);
  }
  NoiseBurst(c, r, 0.2f, 500, 2, 0.002f, 0.05f, 0.3f);  // the bolt coming to rest
  Normalise(c, 0.5f);
  return c;
}

PcmClip DoorSqueak(std::uint64_t seed) {
  SynthRandom r(seed + 626);
  const float length = r.Range(0.25f, 0.35f);
  PcmClip c = Blank(length);
  Biquad body(BQ::BandPass, 1600, 4);
  float phase = 0;
  const float f0 = r.Range(700, 800), f1 = r.Range(950, 1100);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The pitch rises from f0 to f1 at the middle of the clip and returns to f0. The last term
    // shakes it by 25 Hz, 31 times a second, which gives the squeak its grain.
    const float f = f0 + (f1 - f0) * std::sin(3.14159f * t / length) + 25 * std::sin(TAU * 31 * t);
    phase += f / RATE;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    c.samples[i] = body(saw + r.Signed() * 0.1f) * Fade(t, length, 0.02f, 0.08f);
  }
  Normalise(c, 0.5f);
  return c;
}

PcmClip DoorBrokenLock(std::uint64_t seed) {
  SynthRandom r(seed + 636);
  const float length = 1.4f;
  PcmClip c = Blank(length);
  NoiseBurst(c, r, 0, 200, 1.2f, 0.002f, 0.15f, 0.9f);  // the leaf meets the frame and does not catch
  for (int k = 0; k < 5; ++k)  // the loose latch rattling in its plate
    NoiseBurst(c, r, 0.03f + k * r.Range(0.03f, 0.05f), r.Range(2200, 3600), 4, 0.0005f, 0.02f, 0.45f / (1 + k * 0.5f));
  Biquad body(BQ::BandPass, 600, 3);
  float phase = 0;
  // The creak begins 0.3 s in, after the leaf has struck, and t is counted from there. Its fade is
  // therefore given the remaining length - 0.3, and it adds to the rattle already in the clip.
  for (size_t i = static_cast<size_t>(0.3f * RATE); i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE - 0.3f;
    // Climbs from 120 to 186 Hz over the 1.1 s, with a slow wobble of 10 Hz.
    const float f = 120 + 60 * t + 10 * std::sin(t * 9);  // the leaf drifting open again
    phase += f / RATE;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    c.samples[i] += body(saw * 0.5f + r.Signed() * 0.1f) * Fade(t, length - 0.3f, 0.2f, 0.3f) * 0.8f;
  }
  Normalise(c, 0.6f);
  return c;
}

PcmClip DrawerMove(bool closing, std::uint64_t seed) {
  // Opening and closing use different offsets, so the two do not share the same noise when given
  // the same seed.
  SynthRandom r(seed + (closing ? 707 : 717));
  const float length = closing ? 0.5f : 0.55f;
  PcmClip c = Blank(length);
  // The last 0.12 s is kept for the stop. Its longest layer, the closing thud, takes 0.102 s and
  // so fits before the end.
  const float run = length - 0.12f;
  DrawerRoll(c, r, closing ? 650 : 800, 21, run, 0.6f);
  if (closing) {
    NoiseBurst(c, r, run, 160, 1.2f, 0.002f, 0.1f, 1.5f);
    Tone(c, run, 110, 0.002f, 0.08f, 0.4f);
  } else {
    NoiseBurst(c, r, run, 400, 2, 0.002f, 0.06f, 0.6f);
  }
  Normalise(c, 0.5f);
  return c;
}

PcmClip SlideDoorRoll(std::uint64_t seed) {
  SynthRandom r(seed + 808);
  const float length = 1.3f;
  PcmClip c = Blank(length);
  Biquad low(BQ::LowPass, 500, 0.8f), rumble(BQ::BandPass, 180, 1.5f);
  const float run = length - 0.2f;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The rollers clack over the joints of the track.
    const float clack = std::pow(0.5f + 0.5f * std::sin(TAU * 9 * t), 12.0f);
    // The twelfth power turns the sine into short spikes, nine a second: 1 at the crest, but 0.5
    // to the twelfth, about 0.0002, halfway down. The noise they let through is the clack over the
    // steady rumble.
    const float v = rumble(r.Signed()) * (0.7f + 0.3f * std::sin(TAU * 5 * t)) + r.Signed() * clack * 0.3f;
    // Assigns and does not add, so the burst of the door reaching its stop has to come after the
    // loop. The roll is silent from `run` on, where that burst starts.
    c.samples[i] = low(v) * Fade(t, run, 0.08f, 0.1f);
  }
  NoiseBurst(c, r, run, 140, 1.2f, 0.002f, 0.15f, 1.2f);
  Normalise(c, 0.55f);
  return c;
}

// A broad rustle, then at 0.08 s a narrower knock as the thing is taken in hand.
PcmClip Pickup(std::uint64_t seed) {
  SynthRandom r(seed + 505);
  PcmClip c = Blank(0.3f);
  NoiseBurst(c, r, 0, 3000, 0.7f, 0.01f, 0.12f, 0.6f);
  NoiseBurst(c, r, 0.08f, 1200, 3, 0.001f, 0.04f, 0.8f);
  Normalise(c, 0.45f);
  return c;
}

PcmClip MonsterGrowl(std::uint64_t seed) {
  SynthRandom r(seed + 606);
  const float length = r.Range(1.3f, 1.9f), base = r.Range(55, 75);
  // The lambdas hold `base` and `length` by reference. That holds good because Voice is finished
  // with them before it returns.
  PcmClip c = Voice(r, length, r.Range(20, 40), [&](float t) { return base + 8 * std::sin(t * 2.3f); },
                    [&](float t) { return Fade(t, length, 0.15f, 0.4f); }, 3.0f);
  Normalise(c, 0.8f);
  return c;
}

PcmClip MonsterRoar(std::uint64_t seed) {
  SynthRandom r(seed + 707);
  const float length = r.Range(2.2f, 2.8f), base = r.Range(70, 90);
  PcmClip c = Voice(
      r, length, r.Range(28, 38),
      [&](float t) {  // rises, holds, falls
        // The factor 1.4 with the cap finishes the curve early: the pitch peaks at 1.9 times the
        // base at u = 0.36 and is back at the base by u = 0.71, where it stays. The 5 Hz term
        // keeps it trembling.
        const float u = t / length;
        return base * (1 + 0.9f * std::sin(std::min(1.0f, u * 1.4f) * 3.14159f)) + 5 * std::sin(t * 40);
      },
      [&](float t) { return Fade(t, length, 0.08f, 0.6f); }, 6.0f);
  Normalise(c, 0.95f);
  return c;
}

PcmClip MonsterBreath(std::uint64_t seed) {
  SynthRandom r(seed + 808);
  const float length = 2.4f;
  PcmClip c = Blank(length);
  Formants formants(400, 1100, 2600);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Two breaths of 1.2 s fill the 2.4 s. In each, 0.48 s goes in at up to 0.6 and 0.72 s goes
    // out at up to 1.
    const float cycle = std::fmod(t, 1.2f) / 1.2f;  // in, then a longer out
    // Both halves start and end at zero, so there is no step where they meet, nor where the clip
    // starts again.
    const float amp = cycle < 0.4f ? std::sin(cycle / 0.4f * 3.14159f) * 0.6f : std::sin((cycle - 0.4f) / 0.6f * 3.14159f);
    c.samples[i] = formants(r.Signed()) * amp;
  }
  Normalise(c, 0.4f);
  return c;
}

// Heavier than a footstep by its low tone of 40 to 50 Hz and its long thud; the claws come 10 ms
// after.
PcmClip MonsterStep(std::uint64_t seed) {
  SynthRandom r(seed + 909);
  PcmClip c = Blank(0.6f);
  Tone(c, 0, r.Range(40, 50), 0.004f, 0.3f, 1.0f);
  NoiseBurst(c, r, 0, 250, 0.8f, 0.004f, 0.25f, 1.5f);
  NoiseBurst(c, r, 0.01f, 1200, 1, 0.002f, 0.06f, 0.3f);  // claws on the floor
  Normalise(c, 0.85f);
  return c;
}

PcmClip MonsterAttack(std::uint64_t seed) {
  SynthRandom r(seed + 1010);
  const float length = 1.2f;
  PcmClip c = Blank(length);
  Biquad sweep(BQ::BandPass, 400, 2);
  for (size_t i = 0; i < static_cast<size_t>(0.35f * RATE); ++i) {  // the swing
    const float t = static_cast<float>(i) / RATE;
    // Retuned for each sample, from 300 to 3300 Hz over the swing. The filter's history carries
    // on, so the sweep is smooth.
    sweep.Set(BQ::BandPass, 300 + 3000 * t / 0.35f, 2);
    c.samples[i] += sweep(r.Signed()) * std::sin(t / 0.35f * 3.14159f) * 1.2f;
  }
  // The strike lands at 0.33 s, as the swing dies out at 0.35 s.
  Tone(c, 0.33f, 60, 0.002f, 0.3f, 1.0f);  // the strike
  NoiseBurst(c, r, 0.33f, 300, 0.8f, 0.002f, 0.2f, 1.4f);
  // The voice is laid in 0.3 s from the start and lasts 0.8 s, so it ends at 1.1 s, inside the 1.2
  // s clip.
  PcmClip g = Voice(r, 0.8f, 35, [](float) { return 95.0f; }, [](float t) { return Fade(t, 0.8f, 0.02f, 0.3f); }, 7);
  for (size_t i = 0; i < g.samples.size() && i + static_cast<size_t>(0.3f * RATE) < c.samples.size(); ++i)
    c.samples[i + static_cast<size_t>(0.3f * RATE)] += g.samples[i] * 0.8f;
  Normalise(c, 0.95f);
  return c;
}

PcmClip CreatureScreech(std::uint64_t seed) {
  SynthRandom r(seed + 1111);
  const float length = 0.9f;
  PcmClip c = Blank(length);
  Formants formants(900, 2200, 3800);
  float phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float chatter = 0.5f + 0.5f * std::sin(TAU * 14 * t);  // fast, jittery chittering
    // Stays between 100 and 1300 Hz, so the phase keeps moving forward. The random part is drawn
    // for each sample and makes the tone hoarse.
    phase += (700 + 400 * std::sin(TAU * 5 * t) + 200 * r.Signed()) / RATE;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    c.samples[i] = std::tanh(formants(saw + r.Signed() * 0.3f) * 3) * chatter * Fade(t, length, 0.02f, 0.3f);
  }
  Normalise(c, 0.6f);
  return c;
}

// A level that wanders: a new random aim every `every` samples, approached by `rate` a sample.
class Wander {
 public:
  // `every` must not be zero, because the call divides by it. A `rate` between 0 and 1 keeps the
  // level between its old value and its aim, without overshoot.
  Wander(float start, size_t every, float low, float high, float rate)
      : _value(start), _target(start), _every(every), _low(low), _high(high), _rate(rate) {}
  float operator()(SynthRandom& r, size_t i) {
    // The index must count up from 0, one by one. At 0 an aim is drawn straight away, so `start`
    // is just where the level sets out from.
    if (i % _every == 0) _target = r.Range(_low, _high);
    // Moves a fixed share of the remaining distance, so changes have no corners. The wind's rate
    // of 0.00005 takes about 20000 samples, nearly half a second, to cover most of the way; the
    // thunder's 0.0008 takes about 28 ms.
    _value += (_target - _value) * _rate;
    return _value;
  }

 private:
  float _value, _target;
  size_t _every;
  float _low, _high, _rate;
};

PcmClip Wind(float seconds, std::uint64_t seed) {
  SynthRandom r(seed + 1212);
  // The added second is used up by MakeLoop, so the loop has the length asked for.
  PcmClip c = Blank(seconds + 1);
  Biquad f(BQ::BandPass, 400, 1.2f), low(BQ::LowPass, 1200, 0.7f);
  Wander wander(0.5f, 4410, 0.2f, 1.0f, 0.00005f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float gust = wander(r, i);
    // Retuning needs a sine and a cosine, so it is done once in 64 samples (1.5 ms), which is
    // short against the slow gusts. Gusts of 0.2 to 1 put the centre at 340 to 900 Hz, so stronger
    // wind is both brighter and louder.
    if (i % 64 == 0) f.Set(BQ::BandPass, 200 + 700 * gust, 1.2f);
    c.samples[i] = low(f(r.Signed())) * gust;
  }
  MakeLoop(c, 1);
  Normalise(c, 0.5f);
  return c;
}

PcmClip Rain(float seconds, std::uint64_t seed) {
  SynthRandom r(seed + 1313);
  PcmClip c = Blank(seconds + 1);
  Biquad hiss(BQ::LowPass, 6000, 0.7f), hp(BQ::HighPass, 300, 0.7f);
  // The steady bed of rain: the low-pass softens the hiss and the high-pass takes out the rumble.
  // It has to come first, as it assigns the samples to which the drops are then added.
  for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = hp(hiss(r.Signed())) * 0.35f;
  // Sixty drops for each second asked for, so 6 s of rain has 360 and the density does not depend
  // on the length.
  const int drops = static_cast<int>(seconds * 60);
  for (int k = 0; k < drops; ++k)
    NoiseBurst(c, r, r.Range(0, seconds), r.Range(2000, 7000), 3, 0.0005f, 0.015f, r.Range(0.1f, 0.5f));
  MakeLoop(c, 1);
  Normalise(c, 0.5f);
  return c;
}

PcmClip Thunder(std::uint64_t seed) {
  SynthRandom r(seed + 1414);
  const float length = r.Range(4.5f, 6.5f);
  PcmClip c = Blank(length);
  NoiseBurst(c, r, 0, 2500, 0.5f, 0.002f, 0.25f, 1.0f);  // the crack
  // Two low-passes one after the other cut more steeply than one. They leave very little of the
  // noise, which the factor of 9 below makes up for.
  Biquad low(BQ::LowPass, 140, 0.8f), low2(BQ::LowPass, 90, 0.8f);
  Wander wander(1, 2205, 0.3f, 1.0f, 0.0008f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float rumble = wander(r, i);
    // The decay is as long as the whole clip, so the rumble has all but died away at the end. It
    // adds to the crack laid down before.
    c.samples[i] += low2(low(r.Signed())) * 9 * rumble * Envelope(t, 0.15f, length);
  }
  Normalise(c, 0.95f);
  return c;
}

// The length is rounded to whole seconds and is at least 1, so 2.4 s becomes 2 s, or 100 periods
// of 50 Hz; the overtones are multiples of that and close as well. There is no noise in it, so the
// seed has no effect.
PcmClip Hum(float seconds, std::uint64_t /*seed*/) {
  // Whole periods of 50 Hz, so the loop needs no fade.
  PcmClip c = Blank(std::max(1.0f, std::round(seconds)));
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    float v = 0;
    // The first harmonic has weight 1 and the others 1/(0.8 h): 0.625 for the second, about 0.21
    // for the sixth.
    for (int h = 1; h <= 6; ++h) v += std::sin(TAU * 50 * h * t) / (h * h == 1 ? 1.0f : h * 0.8f);
    c.samples[i] = v;
  }
  Normalise(c, 0.15f);
  return c;
}

// Barely audible air: noise below about 250 Hz, normalised to a peak of 0.08, far under the other
// clips.
PcmClip RoomTone(float seconds, std::uint64_t seed) {
  SynthRandom r(seed + 1515);
  PcmClip c = Blank(seconds + 1);
  Biquad low(BQ::LowPass, 250, 0.7f);
  for (float& s : c.samples) s = low(r.Signed());
  MakeLoop(c, 1);
  Normalise(c, 0.08f);
  return c;
}

PcmClip Heartbeat(std::uint64_t seed) {
  SynthRandom r(seed + 1616);
  PcmClip c = Blank(0.85f);  // one beat at about 70 per minute: lub, dub
  Tone(c, 0, 48, 0.01f, 0.12f, 1.0f);
  NoiseBurst(c, r, 0, 90, 2, 0.01f, 0.1f, 1.2f);
  // The second beat is a little higher, shorter and weaker than the first and comes 0.22 s later.
  Tone(c, 0.22f, 58, 0.01f, 0.1f, 0.7f);
  NoiseBurst(c, r, 0.22f, 110, 2, 0.01f, 0.08f, 0.8f);
  Normalise(c, 0.8f);
  return c;
}

PcmClip Drone(float seconds, std::uint64_t seed) {
  SynthRandom r(seed + 1717);
  // Two extra seconds, since the cross-fade at the end takes two; slow tones need a longer fade
  // than noise.
  PcmClip c = Blank(seconds + 2);
  const float root = r.Range(48, 58);
  // A low root with a detuned twin, a tritone above and a minor second: never a tune.
  const float voices[] = {root, root * 1.004f, root * 1.4142f, root * 2.119f, root * 3.01f};
  const float levels[] = {1.0f, 0.8f, 0.35f, 0.2f, 0.12f};
  // Each voice gets its own swell of 0.05 to 0.15 Hz, one rise and fall in about 7 to 20 s, so the
  // balance between the voices keeps shifting.
  float swell[5];
  for (float& s : swell) s = r.Range(0.05f, 0.15f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    float v = 0;
    // Adding k starts the swells one radian apart, so the voices do not all begin at the same
    // strength. The swell runs from 0.2 to 1.0 and no voice drops out.
    for (int k = 0; k < 5; ++k) v += std::sin(TAU * voices[k] * t) * levels[k] * (0.6f + 0.4f * std::sin(TAU * swell[k] * t + k));
    // The levels add up to 2.47, so tanh rounds off the moments when the voices meet at their
    // crests.
    c.samples[i] = std::tanh(v * 0.8f);
  }
  MakeLoop(c, 2);
  Normalise(c, 0.35f);
  return c;
}

// Far walls answering: delayed, darker, quieter copies fed back into the clip.
void Echo(PcmClip& c, float delay, float feedback, float darkness) {
  // The loop starts at the delay, before which there is nothing to repeat.
  const size_t d = static_cast<size_t>(delay * RATE);
  Biquad low(BQ::LowPass, darkness, 0.7f);
  // Works in place from front to back, so the sample read has its own echo in it already and the
  // repeats go on by themselves. `feedback` must stay below 1 for them to die away, and each pass
  // through the filter makes them darker.
  for (size_t i = d; i < c.samples.size(); ++i) c.samples[i] += low(c.samples[i - d]) * feedback;
}

PcmClip TunnelEcho(float seconds, std::uint64_t seed) {
  SynthRandom r(seed + 2525);
  PcmClip c = Blank(seconds + 2);
  // The air of long concrete tubes: a low rumble that swells and ebbs.
  Biquad low(BQ::LowPass, 110, 0.7f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The rumble swells between 0.4 and 1.0 of its strength, about once in 8 s. It is assigned, so
    // the drips and knocks must come after it.
    c.samples[i] = low(r.Signed()) * 1.6f * (0.7f + 0.3f * std::sin(TAU * 0.13f * t));
  }
  // Far off, now and then: a drip, a knock on a pipe, a pipe's groan.
  for (float at = r.Range(0.2f, 0.8f); at < seconds; at += r.Range(0.9f, 2.2f)) {
    // Uniform stays below 1, so the cast gives 0, 1 or 2, about equally often.
    const int kind = static_cast<int>(r.Range(0, 3));
    if (kind == 0) Tone(c, at, r.Range(700, 1100), 0.002f, 0.12f, 0.12f);
    else if (kind == 1) NoiseBurst(c, r, at, r.Range(1400, 2400), 9, 0.002f, 0.3f, 0.5f);
    else Tone(c, at, r.Range(70, 110), 0.4f, 1.6f, 0.08f);
  }
  // The second echo also repeats what the first one made, so the reflections grow denser. Both run
  // before MakeLoop, so the echoes in the tail are folded into the loop's head.
  Echo(c, 0.31f, 0.5f, 1800);
  Echo(c, 0.57f, 0.35f, 900);
  MakeLoop(c, 2);
  Normalise(c, 0.4f);
  return c;
}

PcmClip TrainRumble(float seconds, std::uint64_t seed) {
  SynthRandom r(seed + 2626);
  // Without the extra second the cross-fade would eat into the 6 s, which the beat of the wheels
  // needs in full.
  PcmClip c = Blank(seconds + 1);
  // The heavy rumble of the cars and the motor's hum under it.
  Biquad low(BQ::LowPass, 90, 0.8f), low2(BQ::LowPass, 160, 0.7f);
  Wander wander(1, 2205, 0.7f, 1.0f, 0.001f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float sway = wander(r, i);
    float hum = 0;
    // The motor's four harmonics of 55 Hz fall off with the square of their number: 1, 1/4, 1/9,
    // 1/16.
    for (int h = 1; h <= 4; ++h) hum += std::sin(TAU * 55 * static_cast<float>(h) * t) / static_cast<float>(h * h);
    c.samples[i] = low2(low(r.Signed())) * 7 * sway + hum * 0.12f;
  }
  // The wheels over the rail joints: a pair of clacks every 0.75 s, so the loop keeps the beat.
  for (float at = 0.1f; at < seconds + 1; at += 0.75f) {
    // The beat crosses the seam if the length is a multiple of 0.75 s: 6 s holds 8 beats. The
    // clacks also run on into the added second, where the one at 6.1 s falls on the one at 0.1 s
    // in the cross-fade.
    NoiseBurst(c, r, at, 650, 3, 0.002f, 0.09f, 1.2f);
    NoiseBurst(c, r, at + 0.13f, 600, 3, 0.002f, 0.09f, 1.0f);
  }
  Echo(c, 0.27f, 0.3f, 1200);
  MakeLoop(c, 1);
  Normalise(c, 0.6f);
  return c;
}

// Lower and duller than the door's slam, with the scuff starting 60 ms after the hit.
PcmClip BodyThump(std::uint64_t seed) {
  SynthRandom r(seed + 1919);
  PcmClip c = Blank(0.7f);  // a body on a hard floor: a dull low hit and a short scuff
  Tone(c, 0, r.Range(42, 52), 0.003f, 0.25f, 1.0f);
  NoiseBurst(c, r, 0, 140, 1.2f, 0.002f, 0.18f, 1.4f);
  NoiseBurst(c, r, 0.06f, 900, 1.5f, 0.01f, 0.12f, 0.25f);
  Normalise(c, 0.9f);
  return c;
}

PcmClip GetUp(std::uint64_t seed) {
  SynthRandom r(seed + 2020);
  PcmClip c = Blank(1.6f);  // a sharp breath in and a slow shaky breath out
  Biquad breath(BQ::BandPass, r.Range(900, 1300), 1.2f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The breath in peaks at 0.08 s and has sunk to about 0.0001 when the breath out starts at
    // 0.55 s, so the two do not blur.
    const float in = Envelope(t, 0.08f, 0.35f);
    // The 9 Hz tremble moves the outgoing breath between half and full strength. The test on t
    // keeps it silent until its start.
    const float out = t > 0.55f ? Envelope(t - 0.55f, 0.15f, 0.8f) * (0.75f + 0.25f * std::sin(TAU * 9 * t)) * 0.6f : 0;
    c.samples[i] = breath(r.Signed()) * (in + out);
  }
  Normalise(c, 0.5f);
  return c;
}

// The higher tones fade sooner (2.5, 1.8 and 1.2 s), so the ring darkens as it lasts and ends on
// the 55 Hz tone.
PcmClip LivesCounter(std::uint64_t seed) {
  SynthRandom r(seed + 2121);
  PcmClip c = Blank(3.5f);  // a deep struck hit with a long ring: the count of lives left
  Tone(c, 0, 55, 0.005f, 2.5f, 1.0f);
  Tone(c, 0, 82.4f, 0.005f, 1.8f, 0.45f);
  Tone(c, 0, 116.5f, 0.005f, 1.2f, 0.25f);
  NoiseBurst(c, r, 0, 300, 1, 0.002f, 0.3f, 0.8f);
  Normalise(c, 0.8f);
  return c;
}

PcmClip GameOverCue(std::uint64_t seed) {
  // Drone adds its own offset to the seed, so the 7 gives this cue another root and other swells
  // than the drone asset with the same seed.
  PcmClip c = Drone(10, seed + 7);  // the drone slowly swelling out of silence, then a low toll
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Multiplies the finished drone, rising from silence to full strength over the first 5 s. The
    // toll is added after the loop so that the swell does not touch it.
    c.samples[i] *= std::min(t / 5.0f, 1.0f) * Fade(t, 12, 0.01f, 2.5f);
  }
  Tone(c, 6.5f, 41.2f, 0.01f, 4, 0.6f);
  Tone(c, 6.5f, 61.7f, 0.01f, 3, 0.3f);
  Normalise(c, 0.5f);
  return c;
}

// A click of about 30 ms in a clip of 80 ms, kept short so that quick menu steps do not smear
// together.
PcmClip MenuClick(std::uint64_t seed) {
  SynthRandom r(seed + 1818);
  PcmClip c = Blank(0.08f);
  NoiseBurst(c, r, 0, 3000, 2, 0.0005f, 0.02f, 1.0f);
  Tone(c, 0, 1200, 0.0005f, 0.03f, 0.3f);
  Normalise(c, 0.4f);
  return c;
}

PcmClip LightFlicker(std::uint64_t seed) {
  SynthRandom r(seed + 1919);
  const float length = 0.6f;
  PcmClip c = Blank(length);
  Biquad buzz(BQ::BandPass, 120, 4);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Lamps on 50 Hz mains pulse twice a period, hence 100 Hz and its double.
    const float mains = std::sin(TAU * 100 * t) + 0.5f * std::sin(TAU * 200 * t);  // the ballast's buzz
    c.samples[i] = (buzz(r.Signed()) * 0.6f + mains * 0.25f) * Fade(t, length, 0.01f, 0.1f);
  }
  // The crackles start 0.05 s or more before the end, so each one, about 10 ms long, is heard in
  // full.
  for (int k = 0; k < 5; ++k) NoiseBurst(c, r, r.Range(0, length - 0.05f), 4000, 1.5f, 0.0005f, 0.01f, 0.6f);
  Normalise(c, 0.5f);
  return c;
}

PcmClip FuseZap(std::uint64_t seed) {
  SynthRandom r(seed + 2020);
  PcmClip c = Blank(0.7f);
  // The start is the product of two random numbers, which leans towards zero: 0.075 s on average,
  // where a single draw up to 0.3 would give 0.15.
  for (int k = 0; k < 14; ++k)  // the arc: crackles bunched at the start
    NoiseBurst(c, r, r.Range(0, 0.3f) * r.Uniform(), r.Range(2500, 6000), 1.2f, 0.0005f, 0.015f, 0.8f);
  Tone(c, 0, 60, 0.002f, 0.3f, 0.5f);
  NoiseBurst(c, r, 0, 900, 0.8f, 0.001f, 0.25f, 0.6f);
  Normalise(c, 0.85f);
  return c;
}

PcmClip BoardCrack(std::uint64_t seed) {
  SynthRandom r(seed + 2121);
  PcmClip c = Blank(0.6f);
  NoiseBurst(c, r, 0, 1800, 1.5f, 0.001f, 0.05f, 1.0f);  // the nails letting go
  // Four splinters 30 ms apart, from 0.02 to 0.11 s, each at its own pitch, so the wood tears
  // instead of snapping once.
  for (int k = 0; k < 4; ++k) NoiseBurst(c, r, 0.02f + k * 0.03f, r.Range(700, 1400), 3, 0.001f, 0.04f, 0.5f);
  NoiseBurst(c, r, 0.05f, 220, 6, 0.002f, 0.2f, 0.8f);  // the board's body
  Normalise(c, 0.8f);
  return c;
}

PcmClip BoardFall(std::uint64_t seed) {
  SynthRandom r(seed + 2222);
  PcmClip c = Blank(0.45f);
  NoiseBurst(c, r, 0, 250, 5, 0.001f, 0.15f, 1.0f);
  NoiseBurst(c, r, 0, 1500, 1.2f, 0.0008f, 0.03f, 0.5f);
  Normalise(c, 0.7f);
  return c;
}

PcmClip WaterDrop(std::uint64_t seed) {
  SynthRandom r(seed + 2323);
  PcmClip c = Blank(0.25f);
  // The sine's argument grows with t times (1 + 4t), so the pitch heard is f0 (1 + 8t): at 0.1 s
  // it is 1.8 times f0. By then the decay has brought the level down to about 0.06.
  const float f0 = r.Range(900, 1300);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // A plop: a sine that glides upwards as the bubble closes.
    c.samples[i] = std::sin(TAU * f0 * t * (1 + 4 * t)) * std::exp(-t * 28);
  }
  Normalise(c, 0.4f);
  return c;
}

PcmClip CrowbarWoosh(std::uint64_t seed) {
  SynthRandom r(seed + 2424);
  const float length = 0.35f;
  PcmClip c = Blank(length);
  Biquad air(BQ::BandPass, 700, 1.2f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Half a sine over the clip, squared below, so the air starts and stops without an edge and is
    // loudest at 0.175 s, as the bar passes.
    const float swell = std::sin(3.14159f * t / length);
    c.samples[i] = air(r.Signed()) * swell * swell;
  }
  Normalise(c, 0.5f);
  return c;
}

// A farm bell struck once: inharmonic partials ringing out at their own rates.
PcmClip Bell(std::uint64_t seed) {
  SynthRandom r(seed + 1201);
  PcmClip c = Blank(4.0f);
  const float base = r.Range(410, 440);
  // Each row is a ratio to the base, a decay in seconds and a level. The lowest partial rings
  // longest, 3.5 s, which fits in the 4 s clip.
  const float partials[][3] = {{0.5f, 3.5f, 0.5f}, {1, 3, 1}, {1.19f, 2.2f, 0.6f}, {1.56f, 1.6f, 0.45f}, {2, 1.2f, 0.35f}, {2.74f, 0.8f, 0.25f}};
  for (const auto& p : partials) Tone(c, 0, base * p[0], 0.002f, p[1], p[2]);
  NoiseBurst(c, r, 0, 2500, 1.5f, 0.001f, 0.05f, 0.4f);
  Normalise(c, 0.8f);
  return c;
}

// Fuel glugging into a tank: band-passed noise pulsed like a bottle gulping air.
PcmClip FuelPour(std::uint64_t seed) {
  SynthRandom r(seed + 1301);
  const float length = 2.0f;
  PcmClip c = Blank(length);
  Biquad liquid(BQ::BandPass, 700, 2);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Runs between 0.1 and 1.0 at around six gulps a second. The slower inner sine keeps them
    // uneven, so the pouring does not sound like an engine.
    const float glug = 0.55f + 0.45f * std::sin(TAU * (6 + 1.5f * std::sin(t * 2.1f)) * t);
    c.samples[i] = liquid(r.Signed()) * glug;
  }
  // No time was added for the fade here, so the loop comes out 1.9 s long.
  MakeLoop(c, 0.1f);
  Normalise(c, 0.5f);
  return c;
}

// A padlock wheel clicking one notch on.
PcmClip PadlockClick(std::uint64_t seed) {
  // The same shape as the menu's click, but higher and with a narrower band, so it sounds of
  // metal.
  SynthRandom r(seed + 1401);
  PcmClip c = Blank(0.12f);
  NoiseBurst(c, r, 0, 4200, 4, 0.0005f, 0.02f, 0.8f);
  Tone(c, 0, 2900, 0.0005f, 0.03f, 0.3f);
  Normalise(c, 0.45f);
  return c;
}

// The light lever thrown: the handle grinding round in its worn bearing, the heavy contact
// snapping home with a relay's clack, and the box ringing dully on the tunnel wall.
PcmClip LeverClunk(std::uint64_t seed) {
  SynthRandom r(seed + 1601);
  const float length = 0.9f;
  PcmClip c = Blank(length);
  Biquad grind(BQ::BandPass, r.Range(900, 1100), 2.5f);
  // The grinding lasts 0.22 s and its fade reaches zero there, at the moment the contact snaps
  // home.
  for (size_t i = 0; i < static_cast<size_t>(0.22f * RATE) && i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float rasp = 0.6f + 0.4f * std::sin(TAU * 38 * t);  // the bearing's ratchet
    c.samples[i] = grind(r.Signed()) * rasp * Fade(t, 0.22f, 0.03f, 0.05f) * 0.35f;
  }
  // The layers of the impact share this start. Moving it also means changing the 0.22 in the loop
  // above, or a gap or overlap appears.
  const float home = 0.22f;
  NoiseBurst(c, r, home, 2600, 3, 0.0005f, 0.02f, 1.0f);      // metal on metal
  NoiseBurst(c, r, home, 180, 4, 0.002f, 0.25f, 0.9f);        // the box's thud
  Tone(c, home, 95, 0.002f, 0.35f, 0.45f);
  for (float partial : {1.0f, 2.7f, 4.1f}) Tone(c, home, 410 * partial, 0.001f, 0.4f / partial, 0.18f);  // the case rings
  // The relay answers 50 to 70 ms after the contact, a gap long enough to be heard as a separate
  // click.
  NoiseBurst(c, r, home + r.Range(0.05f, 0.07f), 3800, 5, 0.0005f, 0.012f, 0.5f);  // the relay behind the wall
  Normalise(c, 0.7f);
  return c;
}

// A petrol lighter struck: the flint wheel's gritty turn, the spark, and the flame catching with a soft breath.
PcmClip LighterFlick(std::uint64_t seed) {
  SynthRandom r(seed + 1801);
  PcmClip c = Blank(0.45f);
  // The ticks are 4 ms apart with at most 3 ms of scatter, so they stay in order. The last starts
  // by 23 ms, ahead of the spark at 30 ms.
  for (int k = 0; k < 6; ++k) NoiseBurst(c, r, 0.004f * k + r.Range(0, 0.003f), r.Range(3500, 5500), 3, 0.0003f, 0.006f, 0.6f);
  NoiseBurst(c, r, 0.03f, 6500, 2, 0.0003f, 0.01f, 0.8f);  // the spark
  Biquad breath(BQ::LowPass, 700, 0.7f);
  // The flame starts 10 ms after the spark. Its time is counted from 0.04 s, so the 0.41 in the
  // fade is the rest of the 0.45 s clip.
  for (size_t i = static_cast<size_t>(0.04f * RATE); i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE - 0.04f;
    c.samples[i] += breath(r.Signed()) * Fade(t, 0.41f, 0.03f, 0.3f) * 0.7f;
  }
  Normalise(c, 0.5f);
  return c;
}

// The old service telephone used: the handset lifted off its hook, the rotary dial's pulses for a
// short number, and the line ringing twice far away.
PcmClip PhoneDial(std::uint64_t seed) {
  SynthRandom r(seed + 1901);
  PcmClip c = Blank(3.4f);
  NoiseBurst(c, r, 0, 1400, 2, 0.001f, 0.05f, 0.9f);  // off the hook
  Tone(c, 0, 180, 0.002f, 0.08f, 0.4f);
  float t = 0.35f;
  for (int digits = 0; digits < 3; ++digits) {
    // The cast cuts the draw to 0 to 4, so a digit has 2 to 6 pulses.
    const int pulses = 2 + static_cast<int>(r.Range(0, 5));
    for (int k = 0; k < pulses; ++k) NoiseBurst(c, r, t + k * 0.1f, 2400, 6, 0.0005f, 0.01f, 0.5f);
    // Moves on by the digit's own pulses at ten a second and a pause of 0.25 s, so the digits do
    // not run into each other. Four pulses take 0.65 s in all.
    t += pulses * 0.1f + 0.25f;
  }
  for (int ring = 0; ring < 2; ++ring) {  // the far ring, two tones beating
    const float start = t + 0.2f + ring * 0.8f;
    // The tones are 25 Hz apart, so their sum throbs 25 times a second, the purr of a telephone
    // bell.
    for (float f : {425.0f, 450.0f}) Tone(c, start, f, 0.02f, 0.4f, 0.12f);
  }
  Normalise(c, 0.5f);
  return c;
}

// A hacksaw's strokes on an iron bar, forth and back (a loop while the button is held): the
// teeth's bright rasp, louder on the cutting push, and the bar ringing faintly under it.
PcmClip SawRasp(std::uint64_t seed) {
  SynthRandom r(seed + 1701);
  const float stroke = 0.36f;  // one push or pull
  // Must be an even number of strokes, so that the loop ends on a pull and starts again on a push.
  const float length = 4 * stroke;
  PcmClip c = Blank(length);
  Biquad teeth(BQ::BandPass, 3200, 1.8f);
  Biquad body(BQ::BandPass, 1250, 6);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float inStroke = std::fmod(t, stroke) / stroke;
    // Even strokes cut and odd ones draw back at 0.55 of the strength.
    const bool push = static_cast<int>(t / stroke) % 2 == 0;
    const float swell = std::sin(3.14159f * inStroke);
    const float chatter = 0.75f + 0.25f * std::sin(TAU * 140 * t);  // tooth by tooth
    // One noise sample feeds both filters, so the bright rasp and the dull body rise and fall as
    // one sound.
    const float n = r.Signed();
    c.samples[i] = (teeth(n) * chatter + 0.4f * body(n)) * swell * swell * (push ? 1.0f : 0.55f) +
                   0.05f * std::sin(TAU * 1870 * t) * swell;
  }
  // The swell is near zero at both ends of the clip, so 20 ms of fade is enough and barely
  // disturbs the rhythm.
  MakeLoop(c, 0.02f);
  Normalise(c, 0.55f);
  return c;
}

// Chattering, shivering breath in the cold: short noisy breaths with a tremble.
PcmClip ColdBreath(std::uint64_t seed) {
  SynthRandom r(seed + 1501);
  const float length = 3.2f;
  PcmClip c = Blank(length);
  Biquad air(BQ::BandPass, r.Range(1000, 1400), 1.1f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    // A breath takes 1.6 s, 0.5 in and 1.1 out, so the 3.2 s hold two whole ones.
    const float cycle = std::fmod(t, 1.6f);
    const float breath = cycle < 0.5f ? std::sin(3.14159f * cycle / 0.5f) : 0.7f * std::sin(3.14159f * (cycle - 0.5f) / 1.1f);
    const float tremble = 0.7f + 0.3f * std::sin(TAU * 9 * t);
    // Squaring keeps each breath low at its edges and short at its crest, which leaves small
    // pauses between them.
    c.samples[i] = air(r.Signed()) * breath * breath * tremble;
  }
  MakeLoop(c, 0.1f);
  Normalise(c, 0.5f);
  return c;
}

// A wall clock's tick: a short dry click of the escapement.
PcmClip ClockTick(std::uint64_t seed) {
  // Nearly all of it is over within 12 ms, and the low peak of 0.3 keeps a repeated tick in the
  // background.
  SynthRandom r(seed + 1601);
  PcmClip c = Blank(0.08f);
  NoiseBurst(c, r, 0, 3200, 5, 0.0003f, 0.008f, 0.9f);
  Tone(c, 0, 1900, 0.0003f, 0.012f, 0.25f);
  Normalise(c, 0.3f);
  return c;
}

// An electric fan's loop: the motor's hum under the whoosh of the blades.
PcmClip FanHum(std::uint64_t seed) {
  SynthRandom r(seed + 1701);
  PcmClip c = Blank(2);
  Biquad air(BQ::BandPass, 700, 0.8f);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float blades = 0.75f + 0.25f * std::sin(TAU * 12 * t);  // four blades at three turns a second
    // The blades modulate just the air noise, between 0.5 and 1.0; the motor's 100 Hz hum stays
    // even under it.
    c.samples[i] = air(r.Signed()) * blades + 0.25f * std::sin(TAU * 100 * t);
  }
  MakeLoop(c, 0.1f);
  Normalise(c, 0.35f);
  return c;
}

// A rusty screw turning in wood: a loop of small creaks.
PcmClip ScrewTurn(std::uint64_t seed) {
  SynthRandom r(seed + 1801);
  PcmClip c = Blank(1.2f);
  // The creaks are 0.13 s apart with up to 0.03 s of scatter. The last is over by about 1.13 s,
  // before the final 0.05 s that MakeLoop folds into the head.
  for (int k = 0; k < 9; ++k) NoiseBurst(c, r, k * 0.13f + r.Range(0, 0.03f), r.Range(1600, 2600), 6, 0.004f, 0.05f, r.Range(0.4f, 0.8f));
  MakeLoop(c, 0.05f);
  Normalise(c, 0.4f);
  return c;
}

namespace {
const std::map<std::string, std::function<PcmClip()>>& Table() {
  // Built once, on first use, and then shared. It holds the recipes and not their sound, so
  // building it costs little and nothing is synthesised yet.
  static const std::map<std::string, std::function<PcmClip()>> table = [] {
    std::map<std::string, std::function<PcmClip()>> t;
    // Four variants for eight grounds make 32 names, from footstep_tile_0 to footstep_mud_3. The
    // lambda copies the ground's name, because the list it comes from is gone after the loop.
    for (const std::string& g : GroundTypes())
      for (int v = 0; v < 4; ++v) t["footstep_" + g + "_" + std::to_string(v)] = [g, v] { return Footstep(g, static_cast<std::uint64_t>(v)); };
    for (int v = 0; v < 3; ++v) {
      const std::string n = std::to_string(v);
      // The variant's number is the seed, so door_creak_0 and door_creak_1 differ in length, pitch
      // and catches.
      const auto s = static_cast<std::uint64_t>(v);
      t["door_creak_" + n] = [s] { return DoorCreak(s); };
      t["monster_growl_" + n] = [s] { return MonsterGrowl(s); };
      t["monster_step_" + n] = [s] { return MonsterStep(s); };
    }
    // The names below are fixed keys. Assigning a name twice would silently replace the earlier
    // recipe.
    t["door_slam"] = [] { return DoorSlam(0); };
    t["lock_rattle"] = [] { return LockRattle(0); };
    t["drawer_slide"] = [] { return DrawerSlide(0); };
    t["door_close"] = [] { return DoorClose(0); };
    t["door_unlock"] = [] { return DoorUnlock(0); };
    t["door_squeak"] = [] { return DoorSqueak(0); };
    t["door_broken_lock"] = [] { return DoorBrokenLock(0); };
    t["drawer_open"] = [] { return DrawerMove(false, 0); };
    t["drawer_close"] = [] { return DrawerMove(true, 0); };
    t["slide_door"] = [] { return SlideDoorRoll(0); };
    t["pickup"] = [] { return Pickup(0); };
    t["monster_roar"] = [] { return MonsterRoar(0); };
    t["monster_breath"] = [] { return MonsterBreath(0); };
    t["monster_attack"] = [] { return MonsterAttack(0); };
    t["creature_screech"] = [] { return CreatureScreech(0); };
    // The loops get their length in seconds as the first argument, here 8; the last argument is
    // the seed.
    t["wind"] = [] { return Wind(8, 0); };
    t["rain"] = [] { return Rain(6, 0); };
    t["thunder"] = [] { return Thunder(0); };
    t["hum"] = [] { return Hum(2, 0); };
    t["room_tone"] = [] { return RoomTone(5, 0); };
    t["heartbeat"] = [] { return Heartbeat(0); };
    t["drone"] = [] { return Drone(12, 0); };
    t["tunnel_echo"] = [] { return TunnelEcho(12, 0); };
    t["train_rumble"] = [] { return TrainRumble(6, 0); };
    t["menu_click"] = [] { return MenuClick(0); };
    t["body_thump"] = [] { return BodyThump(0); };
    t["get_up_0"] = [] { return GetUp(0); };
    t["get_up_1"] = [] { return GetUp(1); };
    t["lives_counter"] = [] { return LivesCounter(0); };
    t["game_over"] = [] { return GameOverCue(0); };
    t["light_flicker_0"] = [] { return LightFlicker(0); };
    t["light_flicker_1"] = [] { return LightFlicker(1); };
    t["fuse_zap"] = [] { return FuseZap(0); };
    t["board_crack"] = [] { return BoardCrack(0); };
    t["board_fall"] = [] { return BoardFall(0); };
    t["water_drop_0"] = [] { return WaterDrop(0); };
    t["water_drop_1"] = [] { return WaterDrop(1); };
    t["crowbar_woosh"] = [] { return CrowbarWoosh(0); };
    t["bell"] = [] { return Bell(0); };
    t["fuel_pour"] = [] { return FuelPour(0); };
    t["padlock_click"] = [] { return PadlockClick(0); };
    t["cold_breath"] = [] { return ColdBreath(0); };
    t["lever_clunk"] = [] { return LeverClunk(0); };
    t["saw_rasp"] = [] { return SawRasp(0); };
    t["lighter_flick"] = [] { return LighterFlick(0); };
    t["phone_dial"] = [] { return PhoneDial(0); };
    t["clock_tick"] = [] { return ClockTick(0); };
    t["fan_hum"] = [] { return FanHum(0); };
    t["screw_turn"] = [] { return ScrewTurn(0); };
    return t;
  }();
  return table;
}
}  // namespace

// The names come out in alphabetical order, as the map keeps them, and no sound is made to list
// them.
std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& [name, make] : Table()) names.push_back(name);
  return names;
}

// False for an unknown name, with `out` left as it was. The clip is synthesised anew on each call
// and not kept, so a caller that needs it often should hold on to it.
bool Generate(const std::string& name, PcmClip& out) {
  auto it = Table().find(name);
  if (it == Table().end()) return false;
  out = it->second();
  return true;
}

}  // namespace lurk::SoundSynth
