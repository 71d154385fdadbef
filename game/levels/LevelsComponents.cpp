#include "game/levels/LevelsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/levels/FreeCamera.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/TagID.h"

namespace lurk {

void RegisterLevelsComponents(ComponentRegistry& registry) {
  ComponentType& builder = registry.Add<LevelBuilder>("LevelBuilder", [](FieldSet<LevelBuilder>& f) {
    f.Field("agentRadius", &LevelBuilder::agentRadius);
    f.Field("agentHeight", &LevelBuilder::agentHeight);
    f.Field("agentClimb", &LevelBuilder::agentClimb);
    f.Field("cellSize", &LevelBuilder::cellSize);
  });
  // Reading "level" schedules the build for when every object of the file exists, so a bad
  // level refuses the file that names it.
  builder.fields.push_back({"level", [](Component& c, const JsonValue& v, LoadContext& ctx, std::string& error) {
                              auto& b = static_cast<LevelBuilder&>(c);
                              if (!FieldCodec<std::string>::Read(v, b.level, ctx, error)) return false;
                              ctx.Defer(v, [&b](LoadContext&, std::string& e) { return b.Build(e); });
                              return true;
                            }});
  registry.Add<TagID>("TagID", [](FieldSet<TagID>& f) { f.Field("id", &TagID::id); });
  registry.Add<FreeCamera>("FreeCamera", [](FieldSet<FreeCamera>& f) {
    f.Field("speed", &FreeCamera::speed);
    f.Field("fastMultiplier", &FreeCamera::fastMultiplier);
    f.Field("lookSensitivity", &FreeCamera::lookSensitivity);
    f.Field("maxPitch", &FreeCamera::maxPitch);
  });
}

}  // namespace lurk
