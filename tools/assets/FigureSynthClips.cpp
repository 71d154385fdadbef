/*
 * Computes the motion of the figures and the state machines that play it. A formula or a handful
 * of set poses gives offsets from the rest pose; ClipWriter adds the figure's rest rotations and
 * writes rounded keys, bone by bone. MakeFigureClips gathers the clips for a figure by its name,
 * and MakeFigureControllers afterwards links states to those clips by name. A clip renamed on one
 * side must therefore be renamed on the other, or its state gets no clip.
 */
#include "tools/assets/FigureSynthClips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Rotation.h"

namespace lurk {

namespace {

constexpr float TAU = 6.28318530718f;

// A pose as offsets from the rest pose: Euler degrees per bone, the hips' shift and a
// breathing factor on the chest.
struct Pose {
  // A bone that is absent here stays at its rest rotation.
  std::map<std::string, glm::vec3> turn;
  glm::vec3 hips{0};
  float breath = 1;

  // Adds a zero offset for a bone not yet in the pose. References into a map survive later
  // insertions, so several can be used in one expression.
  glm::vec3& operator[](const std::string& bone) { return turn[bone]; }
  // Left-side offsets copied to the right, mirrored (X kept, Y and Z turned round).
  void Mirror(const std::string& left, const std::string& right) {
    // Overwrites whatever the right side held, so set the left side first and make any change to
    // the right afterwards.
    glm::vec3 v = turn[left];
    turn[right] = {v.x, -v.y, -v.z};
  }
};

Pose Blend(const Pose& a, const Pose& b, float t) {
  Pose out;
  // Collects the bones of both poses first, so that one named in only one of them still blends,
  // from or towards rest. Halfway from an empty pose to an elbow at -60 gives -30.
  for (const Pose* p : {&a, &b})
    for (const auto& [bone, v] : p->turn) out.turn[bone] = glm::vec3(0);
  for (auto& [bone, v] : out.turn) {
    auto ia = a.turn.find(bone), ib = b.turn.find(bone);
    glm::vec3 va = ia == a.turn.end() ? glm::vec3(0) : ia->second, vb = ib == b.turn.end() ? glm::vec3(0) : ib->second;
    v = va + (vb - va) * t;
  }
  out.hips = a.hips + (b.hips - a.hips) * t;
  out.breath = a.breath + (b.breath - a.breath) * t;
  return out;
}

// Four decimals, a tenth of a millimetre for positions. Rounded quaternions are thus only very
// nearly of unit length.
float Round(float v) { return std::round(v * 10000.0f) / 10000.0f; }

// Writes poses into a clip: every bone keyed at every time, plus the hips' position and the
// chest's breathing scale.
class ClipWriter {
 public:
  // Curve b belongs to bone b, and the chest's scale curve, if the figure has that part, comes
  // after them all. Key relies on this order. The figure is kept by reference and must outlive the
  // writer.
  ClipWriter(const FigureDesign& figure, std::string name, float length, WrapMode wrap) : _figure(figure) {
    _clip.name = std::move(name);
    _clip.length = length;
    _clip.wrapMode = wrap;
    for (size_t b = 0; b < figure.bones.size(); ++b) {
      TransformCurve c;
      c.path = figure.Path(static_cast<int>(b));
      c.tangent = Tangent::Smooth;
      _clip.curves.push_back(c);
    }
    for (const FigurePart& p : figure.parts)
      if (p.name == "Chest Mesh") {
        TransformCurve c;
        c.path = figure.Path(p.bone) + "/" + p.name;
        c.tangent = Tangent::Smooth;
        // Scale keys hold whole sizes, not factors, so the part's own size is kept to multiply by.
        _chestScale = p.scale;
        _clip.curves.push_back(c);
      }
  }

  // Keys are appended in the order of the calls, so callers must go forward in time.
  void Key(float time, const Pose& pose) {
    time = Round(time);
    for (size_t b = 0; b < _figure.bones.size(); ++b) {
      const FigureBone& bone = _figure.bones[b];
      auto it = pose.turn.find(bone.name);
      // Offsets are added to the rest angles as Euler degrees and only then turned into a
      // quaternion, so a pose is tied to the figure's own stance.
      glm::vec3 euler = bone.rotation + (it == pose.turn.end() ? glm::vec3(0) : it->second);
      glm::quat q = Rotation::Euler(euler);
      _clip.curves[b].rotation.push_back({time, {Round(q.w), Round(q.x), Round(q.y), Round(q.z)}});
      // Only the hips get position keys; the other bones move by rotation alone and keep their
      // distance from their parents.
      if (bone.name == "Hips") {
        glm::vec3 at = bone.position + pose.hips;
        _clip.curves[b].position.push_back({time, {Round(at.x), Round(at.y), Round(at.z)}});
      }
    }
    // One curve more than there are bones means the chest's scale curve exists.
    if (_clip.curves.size() > _figure.bones.size()) {
      // Breathing fills the chest mostly in depth, half as much in height and not in width: a
      // breath of 1.06 gives factors of 1, 1.03 and 1.06.
      glm::vec3 s = _chestScale * glm::vec3(1, 1 + (pose.breath - 1) * 0.5f, pose.breath);
      _clip.curves.back().scale.push_back({time, {Round(s.x), Round(s.y), Round(s.z)}});
    }
  }

  // `count` evenly spaced keys of a looping pose function of the phase (0..1), the last
  // repeating the first so the loop closes.
  void Cycle(int count, const std::function<Pose(float)>& at) {
    // Writes count + 1 keys. The last asks for phase 0 rather than 1, so it equals the first
    // exactly, without the rounding error of a sine at a full turn.
    for (int i = 0; i <= count; ++i) {
      float p = static_cast<float>(i) / static_cast<float>(count);
      Key(p * _clip.length, at(i == count ? 0.0f : p));
    }
  }

  void Event(float time, const std::string& function) { _clip.events.push_back({Round(time), function, {}}); }

  // Sorts the events by time, so Event may be called in any order. The clip is moved out, which
  // leaves the writer spent.
  AnimationClip Take() {
    std::sort(_clip.events.begin(), _clip.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return std::move(_clip);
  }

 private:
  const FigureDesign& _figure;
  AnimationClip _clip;
  glm::vec3 _chestScale{1};
};

struct Gait {
  float length;                      // seconds per cycle (two steps)
  // Degrees. The elbow keeps a constant bend, and elbowPump is added while its arm is forward. The
  // gaits below are filled in by position, so the order of these fields matters.
  float thigh, kneeLift, arm, elbow, elbowPump;
  // Lean, roll and twist are degrees, bob and sway are metres.
  float lean, bob, roll, sway, twist;
  float limp;                        // the right leg drags: less swing, a hitch in the step
  float headNod, headWobble;
};

// One cycle: the left foot lands at phase 0, the right at 0.5.
Pose GaitPose(const Gait& g, float p) {
  // c2 runs twice per cycle because the body rises and falls, and the head nods, once for each
  // step.
  const float c = std::cos(TAU * p), s = std::sin(TAU * p), c2 = std::cos(2 * TAU * p);
  // With a limp of 0.35 the right leg keeps 0.65 of its movement: a thigh swing of 26 degrees
  // becomes 16.9.
  const float drag = 1 - g.limp;
  Pose pose;
  pose["Hip.L"] = {-g.thigh * c, 0, 0};
  pose["Hip.R"] = {g.thigh * c * drag, 0, 0};
  // The knee bends only while its leg swings forward, for the left in the second half of the cycle
  // with its peak at 0.75, and stays straight while the leg moves back.
  pose["Knee.L"] = {g.kneeLift * std::max(0.0f, -s), 0, 0};
  pose["Knee.R"] = {g.kneeLift * drag * std::max(0.0f, s), 0, 0};
  // The feet stay roughly level with the ground.
  pose["Foot.L"] = {-0.6f * (pose["Hip.L"].x + pose["Knee.L"].x), 0, 0};
  // Needs the hip and knee set above. In the monster's walk at phase 0 the right hip is at 16.9
  // and the knee at 0, so the foot turns by -10.1.
  pose["Foot.R"] = {-0.6f * (pose["Hip.R"].x + pose["Knee.R"].x), 0, 0};
  // The sign is opposite to the hip's on the same side, so each arm swings against its leg.
  pose["Shoulder.L"] = {g.arm * c, 0, 0};
  pose["Shoulder.R"] = {-g.arm * c, 0, 0};
  pose["Elbow.L"] = {-g.elbow - g.elbowPump * std::max(0.0f, -c), 0, 0};
  pose["Elbow.R"] = {-g.elbow - g.elbowPump * std::max(0.0f, c), 0, 0};
  pose["Hips"] = {0, g.twist * c, g.roll * s};
  // Spine and chest share the lean 0.4 to 0.6. Together they turn back 1.3 times the hips' twist,
  // so the shoulders end up turned slightly the other way, and they take back 0.8 of the roll.
  pose["Spine"] = {g.lean * 0.4f, -g.twist * 0.5f * c, -g.roll * 0.4f * s};
  pose["Chest"] = {g.lean * 0.6f, -g.twist * 0.8f * c, -g.roll * 0.4f * s};
  pose["Head"] = {g.headNod * c2 - g.lean * 0.5f, 0, g.headWobble * s};
  // Lowest at phases 0 and 0.5, when the legs are furthest apart, and at full height halfway
  // between.
  pose.hips = {g.sway * s, -g.bob * (0.5f + 0.5f * c2), 0};
  // The hitch: the body drops onto the dragging leg as it lands.
  pose.hips.y -= g.limp * 0.12f * std::pow(std::max(0.0f, -c), 4.0f);
  return pose;
}

AnimationClip GaitClip(const FigureDesign& f, const std::string& name, const Gait& g) {
  ClipWriter w(f, name, g.length, WrapMode::Loop);
  w.Cycle(16, [&](float p) { return GaitPose(g, p); });
  const std::string step = StepEventFor(f.name);
  // The steps sound just after the feet land at phases 0 and 0.5; in a cycle of 0.95 s that is at
  // 0.019 and 0.494 s.
  w.Event(g.length * 0.02f, step);
  w.Event(g.length * 0.52f, step);
  return w.Take();
}

// Breathes twice and looks left, then right, over its length.
AnimationClip IdleClip(const FigureDesign& f, const std::string& name, float length, float look, float tilt, float sway) {
  ClipWriter w(f, name, length, WrapMode::Loop);
  w.Cycle(16, [&](float p) {
    const float breath = std::sin(2 * TAU * p);
    Pose pose;
    pose.breath = 1 + 0.035f * breath;
    pose["Chest"] = {-1.5f * breath, 0, 0};
    pose["Shoulder.L"] = {sway * std::sin(TAU * p), 0, 1.5f * breath};
    pose.Mirror("Shoulder.L", "Shoulder.R");
    // Mirror keeps X, which would swing both arms the same way. Turning the sign makes them sway
    // in opposition, while the lift from breathing stays symmetric.
    pose["Shoulder.R"].x = -pose["Shoulder.R"].x;
    // The second factor flattens the turn near the middle, so the gaze rests ahead before it moves
    // on. At a sine of 0.25 the yaw is 0.1 of `look`; from 0.625 upwards the factor is 1. Neck and
    // head share the yaw 0.4 to 0.6.
    const float yaw = look * std::sin(TAU * p) * std::min(1.0f, 1.6f * std::fabs(std::sin(TAU * p)));
    pose["Neck"] = {0, yaw * 0.4f, 0};
    pose["Head"] = {2 * breath, yaw * 0.6f, tilt * std::sin(TAU * p + 1)};
    pose.hips = {0.01f * std::sin(TAU * p), -0.006f * (1 + breath), 0};
    return pose;
  });
  return w.Take();
}

struct Strike {
  // Must satisfy 0 < windUp < strike < length, since AttackClip writes its keys in that order.
  float length, windUp, strike;  // seconds: the wind-up's top, the blow
  Pose ready, raised, blow;
};

AnimationClip AttackClip(const FigureDesign& f, const std::string& name, const Strike& s,
                         const std::vector<std::pair<float, std::string>>& events) {
  // Starts and ends in the rest pose, so it joins the other clips without a jump. For the monster
  // the keys fall at 0, 0.21, 0.6, 0.82, 1.023 and 1.4 s: a slow wind-up, a fast blow, then a
  // recovery that is a quarter done at 1.023.
  ClipWriter w(f, name, s.length, WrapMode::Once);
  w.Key(0, Pose{});
  w.Key(s.windUp * 0.35f, Blend(Pose{}, s.raised, 0.5f));
  w.Key(s.windUp, s.raised);
  w.Key(s.strike, s.blow);
  w.Key(s.strike + (s.length - s.strike) * 0.35f, Blend(s.blow, Pose{}, 0.25f));
  w.Key(s.length, Pose{});
  for (const auto& [time, function] : events) w.Event(time, function);
  return w.Take();
}

Strike MonsterStrike() {
  // The times 0.6 and 0.82 appear again as event times in MakeFigureClips; change them together.
  Strike s{1.4f, 0.6f, 0.82f, {}, {}, {}};
  Pose& up = s.raised;  // rears back, both arms high and wide, jaw to the sky
  up["Spine"] = {-10, 0, 0}, up["Chest"] = {-14, 0, 0}, up["Neck"] = {-10, 0, 0}, up["Head"] = {-18, 0, -6};
  up["Shoulder.L"] = {-165, 0, -28}, up["Elbow.L"] = {-60, 0, 0};
  up["Hip.L"] = {-22, 0, 0}, up["Knee.L"] = {34, 0, 0}, up["Foot.L"] = {-10, 0, 0};
  up["Hip.R"] = {-10, 0, 0}, up["Knee.R"] = {26, 0, 0}, up["Foot.R"] = {-14, 0, 0};
  up.hips = {0, -0.08f, -0.08f};
  up.breath = 1.06f;
  Pose& hit = s.blow;  // lunges: the arms come down together in front of it
  hit["Spine"] = {8, 0, 0}, hit["Chest"] = {14, 0, 0}, hit["Neck"] = {-8, 0, 0}, hit["Head"] = {10, 0, 4};
  hit["Shoulder.L"] = {-105, 0, -2}, hit["Elbow.L"] = {-4, 0, 0};
  hit["Hip.L"] = {-48, 0, 0}, hit["Knee.L"] = {52, 0, 0}, hit["Foot.L"] = {-4, 0, 0};
  hit["Hip.R"] = {18, 0, 0}, hit["Knee.R"] = {22, 0, 0}, hit["Foot.R"] = {-22, 0, 0};
  // From 0.08 m behind the rest position to 0.28 m ahead, the body travels 0.36 m during the blow.
  hit.hips = {0, -0.14f, 0.28f};
  hit.breath = 0.97f;
  // Only the arms are mirrored, after the left side is complete. The legs are set one by one
  // because they take different stances.
  up.Mirror("Shoulder.L", "Shoulder.R"), up.Mirror("Elbow.L", "Elbow.R");
  hit.Mirror("Shoulder.L", "Shoulder.R"), hit.Mirror("Elbow.L", "Elbow.R");
  return s;
}

Strike CreatureStrike() {
  Strike s{0.9f, 0.35f, 0.55f, {}, {}, {}};
  Pose& crouch = s.raised;  // gathers itself low, head down
  crouch["Hip.L"] = {-20, 0, 0}, crouch["Knee.L"] = {30, 0, 0}, crouch["Foot.L"] = {-10, 0, 0};
  crouch["Shoulder.L"] = {15, 0, -10}, crouch["Elbow.L"] = {-30, 0, 0};
  crouch["Head"] = {15, 0, 0};
  crouch.hips = {0, -0.08f, -0.05f};
  Pose& leap = s.blow;  // springs: body up, claws forward at the face, legs thrown back
  leap["Spine"] = {-30, 0, 0}, leap["Chest"] = {-15, 0, 0}, leap["Head"] = {-10, 0, 0};
  leap["Shoulder.L"] = {-75, 0, -20}, leap["Elbow.L"] = {10, 0, 0};
  leap["Hip.L"] = {45, 0, 0}, leap["Knee.L"] = {-60, 0, 0}, leap["Foot.L"] = {30, 0, 0};
  leap.hips = {0, 0.12f, 0.25f};
  // Both poses are symmetric, so the left limbs are set alone and copied here, after the last of
  // them has its value.
  for (Pose* p : {&crouch, &leap}) {
    p->Mirror("Shoulder.L", "Shoulder.R"), p->Mirror("Elbow.L", "Elbow.R");
    p->Mirror("Hip.L", "Hip.R"), p->Mirror("Knee.L", "Knee.R"), p->Mirror("Foot.L", "Foot.R");
  }
  return s;
}

Strike AvatarStrike() {
  Strike s{1.0f, 0.4f, 0.55f, {}, {}, {}};
  Pose& back = s.raised;  // the right arm drawn back for a swing
  // Spine and chest together turn from -40 to +45 degrees between wind-up and blow, which carries
  // the arm through. Nothing is mirrored, as the two arms do different things.
  back["Chest"] = {-4, -30, 0}, back["Spine"] = {0, -10, 0};
  back["Shoulder.R"] = {-100, 0, 30}, back["Elbow.R"] = {-70, 0, 0};
  back["Shoulder.L"] = {-30, 0, -10}, back["Elbow.L"] = {-40, 0, 0};
  back["Hip.L"] = {-15, 0, 0}, back["Knee.L"] = {20, 0, 0};
  Pose& swing = s.blow;
  swing["Chest"] = {10, 35, 0}, swing["Spine"] = {4, 10, 0};
  swing["Shoulder.R"] = {-85, 0, -25}, swing["Elbow.R"] = {-10, 0, 0};
  swing["Shoulder.L"] = {10, 0, -10}, swing["Elbow.L"] = {-30, 0, 0};
  swing["Hip.L"] = {-25, 0, 0}, swing["Knee.L"] = {25, 0, 0}, swing["Hip.R"] = {12, 0, 0};
  swing.hips = {0, -0.04f, 0.12f};
  return s;
}

AnimationClip CrouchClip(const FigureDesign& f) {
  // The name is fixed, and the avatar controller's Crouch state looks it up as the figure's name
  // plus "_crouch".
  ClipWriter w(f, "avatar_crouch", 3, WrapMode::Loop);
  w.Cycle(8, [](float p) {
    const float breath = std::sin(TAU * p);
    Pose pose;
    // The angles cancel, -75 + 120 - 45 = 0, so the sole stays level.
    pose["Hip.L"] = {-75, 0, -4}, pose["Knee.L"] = {120, 0, 0}, pose["Foot.L"] = {-45, 0, 0};
    pose["Spine"] = {22, 0, 0}, pose["Chest"] = {8 - breath, 0, 0}, pose["Head"] = {-20, 8 * std::sin(TAU * p), 0};
    pose["Shoulder.L"] = {-30, 0, -6}, pose["Elbow.L"] = {-50, 0, 0};
    for (const char* b : {"Hip", "Knee", "Foot", "Shoulder", "Elbow"})
      pose.Mirror(std::string(b) + ".L", std::string(b) + ".R");
    // Lowers the hips from 0.92 to 0.5 m, close to the height of the folded leg, so the feet stay
    // near the floor. It depends on the avatar's leg lengths.
    pose.hips = {0, -0.42f, -0.08f};
    pose.breath = 1 + 0.03f * breath;
    return pose;
  });
  return w.Take();
}

// Lies still, or jerks as if something inside it were trying to get up: fast uneven twitches of
// the back, head and limbs, the body lifting off the table.
AnimationClip CorpseClip(const FigureDesign& f, const std::string& name, bool shaking) {
  ClipWriter w(f, name, shaking ? 0.6f : 4.0f, WrapMode::Loop);
  w.Cycle(shaking ? 12 : 2, [shaking](float p) {
    Pose pose;
    // An empty pose is still keyed, so the clip holds the rest pose instead of having no curves.
    if (!shaking) return pose;
    // Whole numbers of waves per cycle make the loop close; different counts and phases keep the
    // limbs out of step with one another.
    const float a = std::sin(3 * TAU * p), b = std::sin(5 * TAU * p + 1), c = std::sin(7 * TAU * p + 2);
    pose["Spine"] = {-8 * a, 3 * b, 0}, pose["Chest"] = {-10 * b, 0, 4 * c};
    pose["Neck"] = {6 * c, 0, 0}, pose["Head"] = {-12 * a, 14 * b, 8 * c};
    pose["Shoulder.L"] = {-14 * b, 0, -10 * a}, pose["Elbow.L"] = {-25 * std::fabs(c), 0, 0};
    pose["Shoulder.R"] = {-14 * c, 0, 10 * b}, pose["Elbow.R"] = {-25 * std::fabs(a), 0, 0};
    pose["Hip.L"] = {-8 * c, 0, 0}, pose["Knee.L"] = {14 * std::fabs(b), 0, 0};
    pose["Hip.R"] = {-8 * a, 0, 0}, pose["Knee.R"] = {14 * std::fabs(c), 0, 0};
    // The absolute value lets the hips rise from the table but never sink below their resting
    // height.
    pose.hips = {0.01f * b, 0.03f * std::fabs(a), 0};
    pose.breath = 1 + 0.05f * c;
    return pose;
  });
  return w.Take();
}

}  // namespace

// Any name other than the two tested gets the avatar's event.
std::string StepEventFor(const std::string& figure) {
  if (figure == "monster") return "MonsterEventPlayStepSound";
  if (figure == "creature") return "CreatureEventPlayStepSound";
  return "AvatarEventPlayStepSound";
}

// Clip names are the figure's name plus a suffix, the form MakeFigureControllers searches for. An
// unknown figure gives an empty list.
std::vector<AnimationClip> MakeFigureClips(const FigureDesign& f) {
  std::vector<AnimationClip> clips;
  const std::string& n = f.name;
  if (n == "monster") {
    // A lurching, limping walk with loose arms; a run bent forward with the arms thrown.
    clips.push_back(IdleClip(f, n + "_idle", 5, 40, 10, 3));
    clips.push_back(GaitClip(f, n + "_walk", {0.95f, 26, 55, 22, 14, 0, 6, 0.05f, 9, 0.07f, 8, 0.35f, 4, 9}));
    clips.push_back(GaitClip(f, n + "_run", {0.66f, 46, 90, 50, 30, 45, 30, 0.09f, 5, 0.03f, 12, 0.1f, 5, 4}));
    // The events match the top of the wind-up and the blow in MonsterStrike.
    clips.push_back(AttackClip(f, n + "_attack", MonsterStrike(),
                               {{0.6f, "MonsterEventStartAttack"}, {0.82f, "MonsterEventFinishAttack"}}));
    // The same swing against a wall or a shut door: it lands on nothing, so it cannot kill.
    clips.push_back(AttackClip(f, n + "_attack_blocked", MonsterStrike(), {{0.82f, "MonsterEventFinishAttack"}}));
  } else if (n == "creature") {
    clips.push_back(IdleClip(f, n + "_idle", 3, 30, 14, 2));
    clips.push_back(GaitClip(f, n + "_walk", {0.5f, 30, 40, 32, 15, 10, 0, 0.02f, 5, 0.02f, 10, 0, 6, 6}));
    // The lean is negative because the creature already crawls with a level back: -6 raises spine
    // and chest by 2.4 and 3.6 degrees and lowers the head by 3.
    clips.push_back(GaitClip(f, n + "_run", {0.32f, 42, 55, 45, 10, 20, -6, 0.04f, 4, 0.01f, 8, 0, 8, 3}));
    clips.push_back(AttackClip(f, n + "_attack", CreatureStrike(), {}));
  } else if (n == "avatar") {
    clips.push_back(IdleClip(f, n + "_idle", 6, 30, 3, 2));
    clips.push_back(GaitClip(f, n + "_walk", {1.0f, 26, 45, 20, 12, 8, 3, 0.03f, 2, 0.02f, 5, 0, 2, 1}));
    clips.push_back(GaitClip(f, n + "_run", {0.68f, 45, 95, 45, 70, 25, 16, 0.06f, 3, 0.02f, 10, 0, 3, 1}));
    clips.push_back(AttackClip(f, n + "_attack", AvatarStrike(), {}));
    clips.push_back(CrouchClip(f));
  } else if (n == "corpse") {
    clips.push_back(CorpseClip(f, n + "_idle", false));
    clips.push_back(CorpseClip(f, n + "_shaking", true));
  }
  return clips;
}

namespace {

// Builds a controller with a single layer through chained calls. It refers to the clip list, which
// must outlive it, and Take moves the result out, so it comes last.
class ControllerWriter {
 public:
  ControllerWriter(std::string name, const std::vector<AnimationClipRef>& clips) : _clips(clips) {
    _c.name = std::move(name);
    _c.layers.push_back({});
    _c.layers[0].name = "Base";
  }
  ControllerWriter& Parameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0) {
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    p.defaultFloat = defaultValue;
    _c.parameters.push_back(p);
    return *this;
  }
  ControllerWriter& State(const std::string& name, const std::string& clip, float speed = 1,
                          const std::string& speedParameter = "") {
    AnimatorState s;
    s.name = name;
    // A name without a match leaves the state without a clip and reports nothing.
    for (const AnimationClipRef& c : _clips)
      if (c->name == clip) s.clip = c;
    s.speed = speed;
    s.speedParameter = speedParameter;
    // The first state added becomes the default, so Idle is added first in the controllers below.
    if (_c.layers[0].states.empty()) _c.layers[0].defaultState = name;
    _c.layers[0].states.push_back(s);
    return *this;
  }
  ControllerWriter& Go(const std::string& from, const std::string& to, std::vector<AnimatorCondition> conditions,
                       float duration = 0.2f, std::optional<float> exitTime = std::nullopt) {
    AnimatorTransition t;
    // An empty source stands for any state.
    t.from = from == "any" ? "" : from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.exitTime = exitTime;
    _c.layers[0].transitions.push_back(t);
    return *this;
  }
  // The animator's IK pass runs after the pose (an avatar's hands reach for what they hold).
  ControllerWriter& IKPass() {
    _c.layers[0].ikPass = true;
    return *this;
  }
  AnimatorController Take() { return std::move(_c); }

 private:
  const std::vector<AnimationClipRef>& _clips;
  AnimatorController _c;
};

AnimatorCondition Is(const std::string& p) { return {p, ConditionMode::True, 0}; }
AnimatorCondition Not(const std::string& p) { return {p, ConditionMode::False, 0}; }
AnimatorCondition Above(const std::string& p, float v) { return {p, ConditionMode::Greater, v}; }
AnimatorCondition Below(const std::string& p, float v) { return {p, ConditionMode::Less, v}; }

constexpr auto BOOL = AnimatorParameterType::Bool;
constexpr auto FLOAT = AnimatorParameterType::Float;

// Walk, run and back to idle from a two-axis movement vector: moving when either axis is
// beyond 0.1 either way, running when forward beyond `run`.
void DirectionalMoves(ControllerWriter& w, const std::string& idle, float run) {
  // Conditions within one transition must hold together, so moving along either axis in either
  // direction takes four transitions, while stopping is one transition with four conditions.
  for (const char* axis : {"Vertical", "Horizontal"}) {
    w.Go(idle, "Walk", {Above(axis, 0.1f)});
    w.Go(idle, "Walk", {Below(axis, -0.1f)});
  }
  // Only forward movement leads to a run: a Vertical of -2 or a large Horizontal stays a walk.
  w.Go("Walk", "Run", {Above("Vertical", run)});
  w.Go("Run", "Walk", {Below("Vertical", run)});
  for (const char* from : {"Walk", "Run"})
    w.Go(from, idle, {Below("Vertical", 0.1f), Above("Vertical", -0.1f), Below("Horizontal", 0.1f), Above("Horizontal", -0.1f)});
}

}  // namespace

// Expects the clips made for the same figure. The monster and the creature get two controllers,
// the second driven by movement axes like the avatar's.
std::vector<AnimatorController> MakeFigureControllers(const std::string& figure, const std::vector<AnimationClipRef>& clips) {
  std::vector<AnimatorController> out;
  const std::string& n = figure;
  if (figure == "monster") {
    // Walk and run play at 1 when the agent moves at 2 and 4.25 m/s ("Speed Mult").
    ControllerWriter w("monster", clips);
    w.Parameter("Can Attack", BOOL).Parameter("Player Close", BOOL).Parameter("In Destination", BOOL);
    w.Parameter("Attack Blocked", BOOL);
    w.Parameter("Speed Mult", FLOAT, 2);  // walking pace until the brain writes it
    // The speed is scaled by the parameter: 0.5 times 2 gives 1. At the change-over value of 3 the
    // walk plays at 1.5 and the run at about 0.71.
    w.State("Idle", n + "_idle").State("Walk", n + "_walk", 0.5f, "Speed Mult");
    w.State("Run", n + "_run", 1 / 4.25f, "Speed Mult").State("Attack", n + "_attack");
    w.State("Attack Blocked", n + "_attack_blocked");
    // The two transitions from any state differ in Attack Blocked, so at most one of them can hold
    // at a time.
    w.Go("any", "Attack Blocked", {Is("Can Attack"), Is("Attack Blocked")}, 0.1f);
    w.Go("any", "Attack", {Is("Can Attack"), Not("Attack Blocked")}, 0.1f);
    w.Go("Attack", "Idle", {}, 0.25f, 1.0f);
    w.Go("Attack Blocked", "Idle", {}, 0.25f, 1.0f);
    // Above 3 the conditions of the next transition hold as well; this one stands first in the
    // list.
    w.Go("Idle", "Run", {Not("In Destination"), Above("Speed Mult", 3)});
    w.Go("Idle", "Walk", {Not("In Destination")});
    w.Go("Walk", "Idle", {Is("In Destination")}, 0.3f);
    w.Go("Run", "Idle", {Is("In Destination")}, 0.3f);
    w.Go("Walk", "Run", {Above("Speed Mult", 3)});
    w.Go("Run", "Walk", {Below("Speed Mult", 3)});
    out.push_back(w.Take());

    ControllerWriter a("monster_avatar", clips);
    a.Parameter("Horizontal", FLOAT).Parameter("Vertical", FLOAT);
    a.State("Idle", n + "_idle").State("Walk", n + "_walk").State("Run", n + "_run").State("Attack", n + "_attack");
    DirectionalMoves(a, "Idle", 1.2f);
    a.Go("Attack", "Idle", {}, 0.25f, 1.0f);
    out.push_back(a.Take());
  } else if (figure == "creature") {
    ControllerWriter w("creature", clips);
    w.Parameter("Walking", BOOL);
    w.State("Idle", n + "_idle").State("Run", n + "_run").State("Attack", n + "_attack");
    // Goes straight to the run; this controller has no walk state.
    w.Go("Idle", "Run", {Is("Walking")}, 0.1f);
    w.Go("Run", "Idle", {Not("Walking")}, 0.15f);
    w.Go("Attack", "Idle", {}, 0.2f, 1.0f);
    out.push_back(w.Take());

    ControllerWriter a("creature_avatar", clips);
    a.Parameter("Vertical", FLOAT).Parameter("Walking", BOOL);
    a.State("Idle", n + "_idle").State("Walk", n + "_walk").State("Run", n + "_run").State("Attack", n + "_attack");
    a.Go("Idle", "Walk", {Is("Walking")}, 0.1f);
    a.Go("Walk", "Run", {Above("Vertical", 1.2f)}, 0.1f);
    a.Go("Run", "Walk", {Below("Vertical", 1.2f)}, 0.1f);
    a.Go("Walk", "Idle", {Not("Walking")}, 0.15f);
    a.Go("Run", "Idle", {Not("Walking")}, 0.15f);
    a.Go("Attack", "Idle", {}, 0.2f, 1.0f);
    out.push_back(a.Take());
  } else if (figure == "avatar") {
    ControllerWriter w("avatar", clips);
    w.IKPass();
    w.Parameter("Crouching", BOOL).Parameter("Horizontal", FLOAT).Parameter("Vertical", FLOAT).Parameter("Walking", BOOL);
    w.State("Idle", n + "_idle").State("Walk", n + "_walk").State("Run", n + "_run");
    w.State("Crouch", n + "_crouch").State("Attack", n + "_attack");
    w.Go("any", "Crouch", {Is("Crouching")}, 0.25f);
    // Standing up leads to Idle even while moving, and the transitions from Idle then pick up the
    // walk.
    w.Go("Crouch", "Idle", {Not("Crouching")}, 0.25f);
    DirectionalMoves(w, "Idle", 1.2f);
    w.Go("Attack", "Idle", {}, 0.25f, 1.0f);
    out.push_back(w.Take());
  } else if (figure == "corpse") {
    ControllerWriter w("corpse", clips);
    w.Parameter("Shaking", BOOL);
    w.State("Idle", n + "_idle").State("Shaking", n + "_shaking");
    w.Go("Idle", "Shaking", {Is("Shaking")}, 0.1f);
    w.Go("Shaking", "Idle", {Not("Shaking")}, 0.3f);
    out.push_back(w.Take());
  }
  return out;
}

}  // namespace lurk
