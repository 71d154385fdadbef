#pragma once
// Plain data shared by the physics world and its users: shapes, bodies, hits and events.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace lurk {

using BodyId = std::uint32_t;  // 0 is no body
constexpr BodyId NO_BODY = 0;

// Bodies and shapes beyond these are refused: the physics library fails inside (a double
// free) on sizes whose inertia overflows.
constexpr float PHYSICS_MAX_EXTENT = 1e5f;      // metres, for a shape's size and centre
constexpr float PHYSICS_MAX_COORDINATE = 1e6f;  // metres, for a body's position

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// Sizes are in the body's own space; `center` offsets the shape from the body's origin.
// A capsule stands along Y: `height` is its whole length, caps included.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};  // box: full extents
  float radius = 0.5f;
  float height = 2.0f;
  std::vector<glm::vec3> vertices;  // mesh: triangles by index triples
  std::vector<std::uint32_t> indices;
};

// Empty when the shape can be built; otherwise says what is wrong with it.
std::string ValidateShape(const ShapeDesc& shape);

enum class BodyKind { Static, Kinematic, Dynamic };

struct BodyDesc {
  ShapeDesc shape;
  BodyKind kind = BodyKind::Static;
  float mass = 1.0f;
  bool isTrigger = false;
  // Bodies that set triggers off: rigid bodies and character controllers. Static geometry
  // overlapping a static trigger reports nothing.
  bool mover = false;
  int layer = 0;
  // When set, the layer is read from here at every test (so run-time layer changes count).
  const int* layerSource = nullptr;
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  void* user = nullptr;
};

struct RayHit {
  BodyId body = NO_BODY;
  void* user = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
};

struct TriggerEvent {
  enum Kind { Enter, Stay, Exit } kind;
  BodyId trigger;  // the body that is a trigger (when both are, the lower id)
  BodyId other;
  void* triggerUser;
  void* otherUser;
};

struct ContactEvent {
  BodyId a;
  BodyId b;
  void* userA;
  void* userB;
  glm::vec3 point;
  glm::vec3 normal;            // on b, pointing towards a
  glm::vec3 relativeVelocity;  // velocity of a minus velocity of b
};

struct AxisBox {
  glm::vec3 min{0};
  glm::vec3 max{0};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

// The world box around a shape placed at a pose.
AxisBox ShapeBounds(const ShapeDesc& shape, const glm::vec3& position, const glm::quat& rotation);

}  // namespace lurk
