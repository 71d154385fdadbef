#pragma once
// Low-poly jointed figures made by our own code: the monster (about 2.3 m, hunched, with long
// clawed arms and a tilted head), the small crawling creature and the other player's avatar (a
// person). A figure is a tree of bones (empty objects at the joints) with parts hanging from
// them (scaled primitive meshes), saved as a prefab whose root carries an Animator.
//
// Bone names are the same on every figure: Hips/Spine/Chest/Neck/Head, Chest/Shoulder.L/
// Elbow.L/Hand.L (and .R), Hips/Hip.L/Knee.L/Foot.L (and .R). Parts are named "<bone> Mesh"
// and so on, so clips may key them too (the breathing chest).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace lurk {

struct FigureBone {
  std::string name;
  int parent = -1;  // index into the figure's bones; -1: the prefab's root
  glm::vec3 position{0};
  glm::vec3 rotation{0};  // rest pose, Euler degrees
};

struct FigurePart {
  int bone = 0;
  std::string name;
  std::string mesh;  // a primitive: "Cube", "Sphere", "Capsule", "Cylinder"
  glm::vec3 position{0};
  glm::vec3 rotation{0};
  glm::vec3 scale{1};
  Color color = Color::White();
  Color emission = Color::Black();
};

struct FigureDesign {
  std::string name;        // prefab name
  std::string controller;  // the Animator's controller
  std::vector<FigureBone> bones;
  std::vector<FigurePart> parts;

  int Find(const std::string& bone) const;  // -1 when absent
  std::string Path(int bone) const;         // "Hips/Spine/Chest"
};

// The figures by prefab name: "monster", "creature", "avatar", "corpse" (a person lying on
// its back). The seed varies small details
// (skin tone, the head's tilt) so several figures of a kind need not be identical.
FigureDesign MakeFigure(const std::string& name, std::uint32_t seed = 1);
std::vector<std::string> FigureNames();

}  // namespace lurk
