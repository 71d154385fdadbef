#pragma once
// Procedural meshes of unit size centred on the origin (the plane is 10 x 10 in X-Z, facing
// up; the cylinder and capsule stand 2 high along Y with radius 0.5). Shared, immutable.
// Triangles are clockwise seen from outside (left-handed world).
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace lurk {

enum class PrimitiveType { Cube, Plane, Quad, Sphere, Cylinder, Capsule };

namespace Primitives {

std::shared_ptr<const Mesh> Get(PrimitiveType type);
// "Cube", "Plane", "Quad", "Sphere", "Cylinder", "Capsule"; null for an unknown name.
std::shared_ptr<const Mesh> FindByName(const std::string& name);

Mesh MakeBox(const glm::vec3& size);
Mesh MakePlane(float size, int divisions);
Mesh MakeQuad();  // 1 x 1 in X-Y, facing -Z (towards a camera looking along +Z)
Mesh MakeSphere(float radius, int slices, int stacks);
Mesh MakeCylinder(float radius, float height, int slices);
Mesh MakeCapsule(float radius, float height, int slices, int stacks);

}  // namespace Primitives
}  // namespace lurk
