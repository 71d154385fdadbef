/*
 * Turns a table of body measurements into a jointed figure. MakeFigure picks a Body by name,
 * BuildBiped lays out its bones and hangs scaled meshes on them, and StandOnGround then sets the
 * height of the hips. Bones refer to their parent by index, and a parent is added before its
 * children, which lets world transforms be worked out in one forward pass. The corpse is first
 * built standing, then turned onto its back. The seed reaches only colours and the head's tilt,
 * through Jitter.
 */
#include "tools/assets/FigureSynth.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Rotation.h"

namespace lurk {

int FigureDesign::Find(const std::string& bone) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == bone) return static_cast<int>(i);
  return -1;
}

// Climbs from the bone to the root, putting each parent's name in front. The index must be valid:
// the -1 that Find gives for an absent bone may not be passed on.
std::string FigureDesign::Path(int bone) const {
  std::string path = bones[bone].name;
  for (int b = bones[bone].parent; b >= 0; b = bones[b].parent) path = bones[b].name + "/" + path;
  return path;
}

namespace {

// A small random offset in [-amount, amount] from the seed and a salt.
float Jitter(std::uint32_t seed, std::uint32_t salt, float amount) {
  // Mixes seed and salt with wrapping unsigned arithmetic, so the same pair gives the same offset
  // again. The low 16 bits become the result: 0 maps to -amount and 65535 to +amount. A separate
  // salt per detail keeps skin and tilt from varying together.
  std::uint32_t h = (seed + 0x9E3779B9u * salt) * 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return (static_cast<float>(h & 0xFFFF) / 65535.0f * 2 - 1) * amount;
}

Color Shade(const Color& c, float by) { return {std::clamp(c.r + by, 0.0f, 1.0f), std::clamp(c.g + by, 0.0f, 1.0f), std::clamp(c.b + by, 0.0f, 1.0f), 1}; }

// Measurements of a two-legged figure, metres and degrees.
struct Body {
  float thigh, shin, ankle, footLength, legThickness;
  float pelvisWidth, spine, chest, neck, torsoWidth, torsoDepth, shoulderWidth;
  // A claw length above 0 also marks bare flesh: forearms, shins and feet then take the skin
  // colour instead of clothes.
  float upperArm, forearm, hand, armThickness, claw;
  glm::vec3 head;  // width, height, depth
  // Rest pose.
  glm::vec3 spineRest{0}, chestRest{0}, neckRest{0}, headRest{0}, shoulderRest{0}, elbowRest{0};
  glm::vec3 hipRest{0}, kneeRest{0}, footRest{0};
  Color skin, top, bottom, eyes;
  bool jaw = false, hair = false;
  bool glowingEyes = false;    // a faint glow: the thing in the dark is seen before it is lit
  const char* trunk = "Cube";  // the chest and pelvis: boxes for clothes, rounded for flesh
};

class Builder {
 public:
  explicit Builder(FigureDesign& d) : _d(d) {}
  // Returns the new bone's index, to be passed as the parent of its children. The position is
  // relative to the parent joint.
  int Bone(const std::string& name, int parent, glm::vec3 at, glm::vec3 rest = glm::vec3(0)) {
    _d.bones.push_back({name, parent, at, rest});
    return static_cast<int>(_d.bones.size()) - 1;
  }
  // Scale comes before rotation here but after it in FigurePart, so the two swap places in the
  // initialiser.
  void Part(int bone, const std::string& name, const char* mesh, glm::vec3 at, glm::vec3 scale, Color color,
            glm::vec3 rotation = glm::vec3(0), Color emission = Color::Black()) {
    _d.parts.push_back({bone, name, mesh, at, rotation, scale, color, emission});
  }
  // A limb segment hanging from its joint along -Y: a capsule `length` long.
  void Segment(int bone, const std::string& name, float length, float thickness, Color color) {
    // Centred halfway down the bone. The monster's upper arm, 0.6 long and 0.08 thick, gets a y
    // scale of 0.3 + 0.02 = 0.32, the extra making it a little longer than the bone.
    Part(bone, name, "Capsule", {0, -length * 0.5f, 0}, {thickness, length * 0.5f + thickness * 0.25f, thickness},
         color);
  }

 private:
  FigureDesign& _d;
};

// Translation is applied after rotation, so the bone turns about its own joint and carries its
// children round with it.
glm::mat4 Local(const FigureBone& b) {
  return glm::translate(glm::mat4(1), b.position) * glm::mat4_cast(Rotation::Euler(b.rotation));
}

// Lifts the hips so the lower foot's sole touches the ground (y = 0) in the rest pose.
void StandOnGround(FigureDesign& d, float ankle) {
  // One pass is enough because a parent's matrix is ready before its children need it. The
  // monster's hips start at 0.52 + 0.52 + 0.08 = 1.12, but its bent legs reach down only about
  // 1.10, so the hips drop by about 0.02.
  std::vector<glm::mat4> world(d.bones.size());
  float lowest = 1e9f;
  for (size_t i = 0; i < d.bones.size(); ++i) {
    const FigureBone& b = d.bones[i];
    world[i] = (b.parent < 0 ? glm::mat4(1) : world[b.parent]) * Local(b);
    if (b.name == "Foot.L" || b.name == "Foot.R") lowest = std::min(lowest, (world[i] * glm::vec4(0, -ankle, 0, 1)).y);
  }
  d.bones[d.Find("Hips")].position.y -= lowest;
}

void BuildBiped(FigureDesign& d, const Body& b) {
  Builder f(d);
  // The height for straight legs, a first value that StandOnGround corrects once the feet exist.
  const int hips = f.Bone("Hips", -1, {0, b.thigh + b.shin + b.ankle, 0});
  f.Part(hips, "Pelvis", b.trunk, {0, 0.02f, 0}, {b.pelvisWidth + b.legThickness, 0.2f, b.torsoDepth * 0.8f}, b.bottom);
  const int spine = f.Bone("Spine", hips, {0, 0.06f, 0}, b.spineRest);
  f.Part(spine, "Spine Mesh", "Capsule", {0, b.spine * 0.5f, 0},
         {b.torsoWidth * 0.7f, b.spine * 0.5f + 0.05f, b.torsoDepth * 0.75f}, b.top);
  const int chest = f.Bone("Chest", spine, {0, b.spine, 0}, b.chestRest);
  f.Part(chest, "Chest Mesh", b.trunk, {0, b.chest * 0.5f, 0}, {b.torsoWidth, b.chest, b.torsoDepth}, b.top);
  // The capsule stands along Y, so a turn of 90 degrees about Z lays it across the shoulders; its
  // y scale therefore sets the width.
  f.Part(chest, "Shoulders", "Capsule", {0, b.chest * 0.92f, 0},
         {b.armThickness * 1.3f, b.shoulderWidth * 0.5f, b.armThickness * 1.3f}, b.top, {0, 0, 90});
  const int neck = f.Bone("Neck", chest, {0, b.chest, 0}, b.neckRest);
  f.Part(neck, "Neck Mesh", "Cylinder", {0, b.neck * 0.5f, 0}, {0.1f, b.neck * 0.5f + 0.03f, 0.1f}, b.skin);
  const int head = f.Bone("Head", neck, {0, b.neck, 0}, b.headRest);
  f.Part(head, "Head Mesh", "Sphere", {0, b.head.y * 0.5f, b.head.z * 0.1f}, b.head, b.skin);
  const float eyeY = b.head.y * 0.58f, eyeZ = b.head.z * 0.52f;
  for (float side : {-1.0f, 1.0f})
    f.Part(head, side < 0 ? "Eye.L" : "Eye.R", "Sphere", {side * b.head.x * 0.22f, eyeY, eyeZ},
           glm::vec3(b.head.x * 0.14f), b.eyes, {}, b.glowingEyes ? b.eyes : Color::Black());
  if (b.jaw)
    f.Part(head, "Jaw", "Cube", {0, b.head.y * 0.12f, b.head.z * 0.28f}, {b.head.x * 0.7f, b.head.y * 0.3f, b.head.z * 0.6f},
           Shade(b.skin, -0.1f), {24, 0, 0});
  // Slightly wider than the head, raised and moved back, so that it covers the crown and leaves
  // the face free.
  if (b.hair)
    f.Part(head, "Hair", "Sphere", {0, b.head.y * 0.66f, -b.head.z * 0.06f}, b.head * glm::vec3(1.06f, 0.72f, 1.06f),
           {0.12f, 0.09f, 0.07f, 1});

  for (float side : {-1.0f, 1.0f}) {
    const std::string s = side < 0 ? ".L" : ".R";
    const glm::vec3 mirror(1, -1, -1);  // a rest rotation for the left side, mirrored for the right
    const glm::vec3 m = side < 0 ? glm::vec3(1) : mirror;
    const int shoulder = f.Bone("Shoulder" + s, chest, {side * b.shoulderWidth * 0.5f, b.chest * 0.92f, 0}, b.shoulderRest * m);
    f.Segment(shoulder, "Upper Arm" + s, b.upperArm, b.armThickness, b.top);
    const int elbow = f.Bone("Elbow" + s, shoulder, {0, -b.upperArm, 0}, b.elbowRest * m);
    f.Segment(elbow, "Forearm" + s, b.forearm, b.armThickness * 0.85f, b.claw > 0 ? b.skin : b.top);
    const int hand = f.Bone("Hand" + s, elbow, {0, -b.forearm, 0});
    f.Part(hand, "Palm" + s, "Cube", {0, -b.hand * 0.3f, 0.01f}, {b.armThickness * 0.55f, b.hand * 0.6f, b.armThickness * 1.1f},
           b.skin);
    // Three claws side by side, named Claw1 to Claw3 and tilted by -16, -10 and -4 degrees. They
    // begin where the palm ends, at 0.6 of the hand's length.
    if (b.claw > 0)
      for (int c = -1; c <= 1; ++c)
        f.Part(hand, "Claw" + std::to_string(c + 2) + s, "Cube",
               {0, -b.hand * 0.6f - b.claw * 0.5f, static_cast<float>(c) * b.armThickness * 0.35f},
               {0.018f, b.claw, 0.018f}, Shade(b.skin, -0.15f), {static_cast<float>(-10 + c * 6), 0, 0});
    // Leg rest rotations are not mirrored as the arms' are, so they must turn about X alone for
    // both sides to match.
    const int hip = f.Bone("Hip" + s, hips, {side * b.pelvisWidth * 0.5f, 0, 0}, b.hipRest);
    f.Segment(hip, "Thigh" + s, b.thigh, b.legThickness, b.bottom);
    const int knee = f.Bone("Knee" + s, hip, {0, -b.thigh, 0}, b.kneeRest);
    f.Segment(knee, "Shin" + s, b.shin, b.legThickness * 0.8f, b.claw > 0 ? b.skin : b.bottom);
    const int foot = f.Bone("Foot" + s, knee, {0, -b.shin, 0}, b.footRest);
    // Set forward of the ankle, so the toes point along +Z. Its underside lies `ankle` below the
    // joint, the same point StandOnGround measures.
    f.Part(foot, "Foot Mesh" + s, "Cube", {0, -b.ankle * 0.5f, b.footLength * 0.3f},
           {b.legThickness * 0.8f, b.ankle, b.footLength}, b.claw > 0 ? b.skin : Color{0.08f, 0.07f, 0.06f, 1});
  }
  StandOnGround(d, b.ankle);
}

Body MonsterBody(std::uint32_t seed) {
  Body b{};
  b.thigh = 0.52f, b.shin = 0.52f, b.ankle = 0.08f, b.footLength = 0.3f, b.legThickness = 0.12f;
  b.pelvisWidth = 0.28f, b.spine = 0.3f, b.chest = 0.46f, b.neck = 0.18f;
  b.torsoWidth = 0.4f, b.torsoDepth = 0.26f, b.shoulderWidth = 0.64f;
  b.upperArm = 0.6f, b.forearm = 0.58f, b.hand = 0.2f, b.armThickness = 0.08f, b.claw = 0.17f;
  b.head = {0.2f, 0.34f, 0.28f};
  // Hunched: the back bends forward, the neck juts and the head hangs to one side.
  b.spineRest = {14, 0, 0}, b.chestRest = {22, 0, 0}, b.neckRest = {-20, 0, 0};
  b.headRest = {-14, 0, 16 + Jitter(seed, 1, 4)};
  b.shoulderRest = {-14, 0, -8}, b.elbowRest = {-14, 0, 0};
  // The leg angles cancel, -12 + 22 - 10 = 0, which keeps the soles level. Change one and another
  // must make up for it.
  b.hipRest = {-12, 0, 0}, b.kneeRest = {22, 0, 0}, b.footRest = {-10, 0, 0};
  b.skin = Shade({0.56f, 0.57f, 0.53f, 1}, Jitter(seed, 2, 0.04f));  // pale, so it reads in a torch beam
  b.top = Shade(b.skin, -0.08f);
  b.bottom = Shade(b.skin, -0.18f);
  b.eyes = {0.9f, 0.75f, 0.35f, 1};
  b.jaw = b.glowingEyes = true;
  b.trunk = "Sphere";
  return b;
}

Body CreatureBody(std::uint32_t seed) {
  Body b{};
  b.thigh = 0.2f, b.shin = 0.2f, b.ankle = 0.04f, b.footLength = 0.12f, b.legThickness = 0.08f;
  b.pelvisWidth = 0.14f, b.spine = 0.24f, b.chest = 0.26f, b.neck = 0.06f;
  b.torsoWidth = 0.2f, b.torsoDepth = 0.14f, b.shoulderWidth = 0.26f;
  b.upperArm = 0.2f, b.forearm = 0.2f, b.hand = 0.08f, b.armThickness = 0.06f, b.claw = 0.06f;
  b.head = {0.17f, 0.17f, 0.19f};
  // Crawls: the back almost level, the arms reaching to the ground as front legs, the head
  // raised to look ahead.
  b.spineRest = {62, 0, 0}, b.chestRest = {22, 0, 0}, b.neckRest = {-35, 0, 0};
  b.headRest = {-32, 0, Jitter(seed, 1, 8)};
  // The back is pitched by 62 + 22 = 84 degrees, so -80 at the shoulder brings the upper arm
  // almost upright under the body.
  b.shoulderRest = {-80, 0, -10}, b.elbowRest = {-14, 0, 0};
  b.hipRest = {-50, 0, 0}, b.kneeRest = {95, 0, 0}, b.footRest = {-45, 0, 0};
  b.skin = Shade({0.55f, 0.45f, 0.42f, 1}, Jitter(seed, 2, 0.04f));
  b.top = b.skin;
  b.bottom = Shade(b.skin, -0.08f);
  b.eyes = {0.85f, 0.85f, 0.7f, 1};
  b.jaw = b.glowingEyes = true;
  b.trunk = "Sphere";
  return b;
}

Body AvatarBody(std::uint32_t seed) {
  Body b{};
  b.thigh = 0.43f, b.shin = 0.42f, b.ankle = 0.07f, b.footLength = 0.26f, b.legThickness = 0.14f;
  b.pelvisWidth = 0.2f, b.spine = 0.18f, b.chest = 0.32f, b.neck = 0.07f;
  b.torsoWidth = 0.36f, b.torsoDepth = 0.22f, b.shoulderWidth = 0.4f;
  b.upperArm = 0.3f, b.forearm = 0.27f, b.hand = 0.18f, b.armThickness = 0.09f, b.claw = 0;
  b.head = {0.17f, 0.23f, 0.2f};
  b.headRest = {0, 0, 0}, b.shoulderRest = {0, 0, -4}, b.elbowRest = {-8, 0, 0};
  b.skin = Shade({0.78f, 0.62f, 0.5f, 1}, Jitter(seed, 2, 0.08f));
  b.top = Shade({0.2f, 0.26f, 0.3f, 1}, Jitter(seed, 3, 0.04f));  // a dark jacket
  b.bottom = {0.16f, 0.18f, 0.24f, 1};                             // jeans
  b.eyes = {0.1f, 0.1f, 0.1f, 1};
  b.hair = true;
  return b;
}

// A dead patient in a grey gown, pale and waxy under the light.
Body CorpseBody(std::uint32_t seed) {
  // Keeps the avatar's proportions and hair; what follows replaces colours and the rest pose of
  // arms and feet.
  Body b = AvatarBody(seed);
  b.skin = Shade({0.66f, 0.64f, 0.58f, 1}, Jitter(seed, 2, 0.03f));
  b.top = {0.62f, 0.66f, 0.66f, 1};
  b.bottom = Shade(b.top, -0.06f);
  b.eyes = {0.3f, 0.28f, 0.26f, 1};
  b.shoulderRest = {0, 0, -6}, b.elbowRest = {0, 0, 0}, b.footRest = {30, 0, 0};
  return b;
}

// Lays a standing figure on its back, the head towards -Z, the hips `height` above its origin.
void LieOnBack(FigureDesign& d, float height) {
  // Overwrites the height StandOnGround found, so it has to run after BuildBiped. Turning the root
  // bone turns the whole figure.
  FigureBone& hips = d.bones[d.Find("Hips")];
  hips.position = {0, height, 0};
  hips.rotation = {-90, 0, 0};
}

}  // namespace

std::vector<std::string> FigureNames() { return {"monster", "creature", "avatar", "corpse"}; }

// An unknown name gives a design with an empty name and no bones, which is how a caller can tell.
// Names added here belong in FigureNames too.
FigureDesign MakeFigure(const std::string& name, std::uint32_t seed) {
  FigureDesign d;
  d.name = name;
  d.controller = name;
  if (name == "monster") BuildBiped(d, MonsterBody(seed));
  else if (name == "creature") BuildBiped(d, CreatureBody(seed));
  else if (name == "avatar") BuildBiped(d, AvatarBody(seed));
  else if (name == "corpse") {
    BuildBiped(d, CorpseBody(seed));
    LieOnBack(d, 0.12f);
  }
  else d.name.clear();
  return d;
}

}  // namespace lurk
