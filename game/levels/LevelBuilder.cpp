#include "game/levels/LevelBuilder.h"


#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/net/NetworkObject.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RoomVisibility.h"
#include "game/levels/LevelLightBake.h"
#include "game/levels/LevelSolids.h"
#include "game/levels/LevelSurfaces.h"
#include "game/levels/LevelZones.h"

namespace lurk {

namespace {

struct SurfaceLook {
  const char* texture;
  Color color;
};

// Walls a tired institutional green, ceilings stained off-white; floors take their texture's colour.
SurfaceLook LookOf(const std::string& material) {
  if (material == "plaster") return {"plaster", {0.62f, 0.68f, 0.62f, 1}};
  if (material == "ceiling") return {"plaster", {0.72f, 0.71f, 0.66f, 1}};
  return {nullptr, {0.85f, 0.85f, 0.85f, 1}};
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Placement overrides go back through the scene loader, which reads text.
std::string WriteJson(const JsonValue& v) {
  switch (v.type) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Bool: return v.boolean ? "true" : "false";
    case JsonValue::Type::Number: return Number(v.number);
    case JsonValue::Type::String: return EscapeJsonString(v.string);
    case JsonValue::Type::Array: {
      std::string out = "[";
      for (size_t i = 0; i < v.items.size(); ++i) out += (i ? "," : "") + WriteJson(v.items[i]);
      return out + "]";
    }
    case JsonValue::Type::Object: {
      std::string out = "{";
      for (size_t i = 0; i < v.members.size(); ++i)
        out += (i ? "," : "") + EscapeJsonString(v.members[i].first) + ":" + WriteJson(v.members[i].second);
      return out + "}";
    }
  }
  return "null";
}

// Level and prefab names are one file or folder name: nothing that climbs out or starts elsewhere.
bool ValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

// The static point lights among the placements, where they stand in the level.
std::vector<BakeLight> StaticLights(const GameObject& placements) {
  std::vector<BakeLight> out;
  for (const Light* l : placements.GetComponentsInChildren<Light>()) {
    if (l->bakeGroup.empty() || l->type != LightType::Point) continue;
    out.push_back({l->transform().position(), {l->color.r, l->color.g, l->color.b}, l->intensity, l->range, l->bakeGroup});
  }
  return out;
}

// The furniture's static light, baked where each piece stands (the placements are still in the
// level's own space); `toWorld` places the probes where the level stands.
void AddLightProbes(LevelSolids& solids, const std::vector<BakeLight>& lights, GameObject& placements,
                    const glm::mat4& toWorld) {
  for (MeshRenderer* r : placements.GetComponentsInChildren<MeshRenderer>()) {
    if (!r->mesh || !r->mesh->bakedLight().empty()) continue;
    const glm::vec3 at = r->bounds().center;
    r->lightProbe = BakeLightProbe(solids, lights, at);
    r->lightProbe.position = glm::vec3(toWorld * glm::vec4(at, 1.0f));
  }
}

void AddGeometry(const LevelGeometry& g, const LevelZones& zones, const std::vector<BakeLight>& lights, Scene& staging,
                 GameObject& root) {
  std::vector<LevelSurface> surfaces = BuildLevelSurfaces(g, &zones);
  BakeLevelLight(g, lights, surfaces, LightBakeCacheDirectory());
  for (const LevelSurface& s : surfaces) {
    GameObject* o = staging.CreateObject("Storey " + std::to_string(s.storey) + " " + s.material + " " +
                                             std::to_string(s.chunk.x) + "," + std::to_string(s.chunk.y) +
                                             (s.room.empty() ? "" : " " + s.room),
                                         &root.transform());
    const SurfaceLook look = LookOf(s.material);
    auto material = std::make_shared<Material>(s.material);
    material->color = look.color;
    material->mainTexture = RenderAssets::FindTexture(look.texture ? look.texture : s.material);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = s.mesh;
    r->materials.push_back(std::move(material));
  }
  std::map<int, GameObject*> colliders;
  for (const LevelBox& b : g.boxes) {
    GameObject*& o = colliders[b.storey];
    if (!o) o = staging.CreateObject("Storey " + std::to_string(b.storey) + " Colliders", &root.transform());
    auto* c = o->AddComponent<BoxCollider>();
    c->SetCenter(b.center);
    c->SetSize(b.halfExtents * 2.0f);
  }
}

// What the renderer needs to draw only the zones the camera sees, on the level's own object.
void AddRoomVisibility(const LevelZones& zones, GameObject& level) {
  auto* rooms = level.AddComponent<RoomVisibility>();
  rooms->grid = zones.grid;
  const glm::mat4 toWorld = level.transform().localToWorldMatrix();
  for (const Bounds& box : zones.boxes) rooms->zones.push_back(box.Transformed(toWorld));
  rooms->ClearSees();
  const std::size_t n = zones.boxes.size();
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (zones.Sees(a, b)) rooms->SetSees(static_cast<int>(a), static_cast<int>(b));
}

void AddNavigation(const LevelBuilder& builder, GameObject& o) {
  auto* source = o.AddComponent<NavMeshSource>();
  source->useColliders = false;
  std::vector<glm::vec3> vertices;
  // Lintels and ceilings cost the build time and change nothing for an agent that fits a doorway.
  builder.geometry().Triangles(vertices, source->indices, builder.agentHeight > DOOR_OPENING_HEIGHT);
  source->vertices = std::move(vertices);
  auto* surface = o.AddComponent<NavMeshSurface>();
  surface->agentRadius = builder.agentRadius;
  surface->agentHeight = builder.agentHeight;
  surface->agentClimb = builder.agentClimb;
  surface->cellSize = builder.cellSize;
}

bool AddPlacement(const LevelPlacement& p, uint64_t index, Scene& staging, GameObject& parent, std::string& error) {
  if (p.prefab.empty()) {
    GameObject* o = staging.CreateObject(p.name, &parent.transform());
    o->transform().localPosition = p.position;
    o->transform().localRotation = Rotation::Euler({0, p.yaw, 0});
    return true;
  }
  const std::string file = PrefabFile(p.prefab);
  if (!ValidName(p.prefab) || !std::filesystem::is_regular_file(file)) {
    error = p.source + ": no prefab \"" + p.prefab + "\" (" + file + ")";
    return false;
  }
  const std::string position = "[" + Number(p.position.x) + "," + Number(p.position.y) + "," + Number(p.position.z) + "]";
  const std::string rotation = "[0," + Number(p.yaw) + ",0]";
  std::string text = "{\"objects\":[{\"prefab\":" + EscapeJsonString(p.prefab) + ",\"name\":" + EscapeJsonString(p.name) +
                     ",\"position\":" + position + ",\"rotation\":" + rotation;
  if (p.overrides.IsObject()) text += ",\"set\":" + WriteJson(p.overrides);
  text += "}]}";
  Scene one("placement");
  std::string e;
  if (!LoadSceneText(text, "placement \"" + p.name + "\"", one, e)) {
    error = p.source + ": " + e;
    return false;
  }
  // Re-parenting moves each object into the parent's scene. Each placement is a network
  // object whose id follows the plan's order, the same on both players' instances, so that
  // doors, drawers and items can be kept in step between them.
  for (GameObject* made : one.RootObjects()) {
    made->transform().SetParent(&parent.transform(), false);
    if (!made->GetComponent<NetworkObject>()) made->AddComponent<NetworkObject>()->sceneId = LevelBuilder::PLACEMENT_NETWORK_IDS + index;
  }
  return true;
}

}  // namespace

std::string LevelBuilder::GroundAt(const glm::vec3& worldPoint) const {
  constexpr float TOP_TOLERANCE = 0.25f;  // a foot's ray lands on the top, give or take a skin
  const glm::vec3 p = transform().InverseTransformPoint(worldPoint);
  for (const LevelBox& b : _geometry.boxes) {
    if (b.surface != "floor" && b.surface != "step") continue;
    const glm::vec3 low = b.center - b.halfExtents, high = b.center + b.halfExtents;
    if (p.x >= low.x && p.x <= high.x && p.z >= low.z && p.z <= high.z && std::abs(p.y - high.y) <= TOP_TOLERANCE) return b.ground;
  }
  return "";
}

bool LevelBuilder::Build(std::string& error) {
  if (_built) {
    error = gameObject().name + ": the level \"" + level + "\" is already built";
    return false;
  }
  if (!ValidName(level)) {
    error = gameObject().name + ": \"" + level + "\" is not a level folder name";
    return false;
  }
  LevelSource source;
  LevelGeometry geometry;
  if (!ReadLevelSource(SceneManager::ContentRoot() + "/levels/" + level, source, error) ||
      !CompileLevel(source, geometry, error))
    return false;
  _geometry = std::move(geometry);

  // Everything is made in a scene of its own and moved in only when all of it succeeded.
  Scene staging("level " + level);
  GameObject* parts = staging.CreateObject("Geometry");
  GameObject* navigation = staging.CreateObject("Navigation");
  AddNavigation(*this, *navigation);
  GameObject* placements = staging.CreateObject("Placements");
  for (size_t i = 0; i < _geometry.placements.size(); ++i)
    if (!AddPlacement(_geometry.placements[i], i, staging, *placements, error)) {
      _geometry = LevelGeometry();
      return false;
    }
  // The surfaces come last: the static lights they bake are among the placements.
  LevelSolids solids(_geometry);
  const LevelZones zones = BuildLevelZones(_geometry, solids);
  const std::vector<BakeLight> lights = StaticLights(*placements);
  AddGeometry(_geometry, zones, lights, staging, *parts);
  AddLightProbes(solids, lights, *placements, transform().localToWorldMatrix());

  for (GameObject* group : {parts, navigation, placements}) group->transform().SetParent(&transform(), false);
  AddRoomVisibility(zones, gameObject());
  _built = true;
  return true;
}

const LevelRoom* LevelBuilder::Room(const std::string& name) const {
  for (const LevelRoom& r : _geometry.rooms)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace lurk
