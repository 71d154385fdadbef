/*
 * Ties the public settings of four navigation component types to field names, through member
 * pointers handed to the registry. The strings are the names scene files use, so they have to stay
 * as they are when a C++ member is renamed. Run-time state, such as an agent's destination or an
 * obstacle's carved id, is not listed.
 */
#include "engine/nav/NavComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"

namespace lurk {

void RegisterNavComponents(ComponentRegistry& registry) {
  // Speed, acceleration, radius and height reach the crowd when BeforeStep finds them changed; the
  // other four are read straight from the component when needed.
  registry.Add<NavMeshAgent>("NavMeshAgent", [](FieldSet<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::speed);
    f.Field("acceleration", &NavMeshAgent::acceleration);
    f.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    f.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    f.Field("radius", &NavMeshAgent::radius);
    f.Field("height", &NavMeshAgent::height);
    f.Field("updatePosition", &NavMeshAgent::updatePosition);
    f.Field("updateRotation", &NavMeshAgent::updateRotation);
  });
  registry.Add<NavMeshObstacle>("NavMeshObstacle", [](FieldSet<NavMeshObstacle>& f) {
    f.Field("shape", &NavMeshObstacle::shape);
    f.Field("center", &NavMeshObstacle::center);
    f.Field("size", &NavMeshObstacle::size);
    f.Field("radius", &NavMeshObstacle::radius);
    f.Field("height", &NavMeshObstacle::height);
    f.Field("carving", &NavMeshObstacle::carving);
  });
  registry.Add<NavMeshSource>("NavMeshSource", [](FieldSet<NavMeshSource>& f) {
    f.Field("useColliders", &NavMeshSource::useColliders);
    f.Field("vertices", &NavMeshSource::vertices);
    f.Field("indices", &NavMeshSource::indices);
  });
  registry.Add<NavMeshSurface>("NavMeshSurface", [](FieldSet<NavMeshSurface>& f) {
    f.Field("agentRadius", &NavMeshSurface::agentRadius);
    f.Field("agentHeight", &NavMeshSurface::agentHeight);
    f.Field("agentClimb", &NavMeshSurface::agentClimb);
    f.Field("agentSlope", &NavMeshSurface::agentSlope);
    f.Field("cellSize", &NavMeshSurface::cellSize);
    f.Field("buildOnStart", &NavMeshSurface::buildOnStart);
  });
}

}  // namespace lurk
