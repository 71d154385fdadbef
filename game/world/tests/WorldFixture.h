#pragma once
// The monster's test level with a wall across it: the wall runs west-east at z = WALL_Z and
// leaves one doorway at x = 0, where a real door prefab from the content stands. The player's
// body walks (its movement pushes the doors it touches); a kinematic "intruder" capsule stands
// in for a second body in a door's triggers.
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/monster/tests/MonsterFixture.h"
#include "game/player/PlayerMovement.h"
#include "game/world/DoubleMovableDoor.h"

namespace lurk {

class WorldTest : public MonsterTest {
 protected:
  static constexpr float WALL_Z = 5;

  // Sounds play out in time, so a door's next sound is not dropped behind a finished one.
  WorldTest() : audio(nullptr) { engine->AddSystem(&audio); }
  ~WorldTest() override { engine->RemoveSystem(&audio); }

  struct Doorway {
    std::string prefab;
    float x = 0;
    float width = 1;
  };
  // Builds the level with a door prefab in each doorway of the wall and runs its first frame;
  // `door` is the first one.
  void BuildWall(const std::vector<Doorway>& doorways, glm::vec3 playerAt = {0, 0, 2}) {
    BuildLevel(playerAt);
    // The levels' navigation mesh, which passes a one-metre doorway.
    auto* surface = scene().Find("Navigation")->GetComponent<NavMeshSurface>();
    surface->agentRadius = 0.3f;
    surface->cellSize = 0.1f;
    float west = -20;
    for (const Doorway& d : doorways) {
      const float end = d.x - d.width / 2;
      Box("Wall", {(west + end) / 2, 1.5f, WALL_Z}, {end - west, 3, 0.16f});
      west = d.x + d.width / 2;
      std::string error;
      GameObject* o = InstantiatePrefab(d.prefab, nullptr, error);
      ASSERT_TRUE(o) << error;
      o->transform().SetPosition({d.x, 0, WALL_Z});
      doors.push_back(o);
    }
    Box("Wall", {(west + 20) / 2, 1.5f, WALL_Z}, {20 - west, 3, 0.16f});
    door = doors.front();
    movement = player->AddComponent<PlayerMovement>();
    movement->camTransform = head;
    hub->playerController = movement;
    intruder = scene().CreateObject("Intruder");
    intruder->tag = "Enemy";
    intruder->transform().SetPosition({0, 0, -15});
    auto* capsule = intruder->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetRadius(0.3f);
    capsule->SetCenter({0, 1, 0});
    intruder->AddComponent<Rigidbody>()->SetKinematic(true);
    Frames(1);
  }
  void BuildDoorway(const std::string& prefab, float width = 1, glm::vec3 playerAt = {0, 0, 2}) {
    BuildWall({{prefab, 0, width}}, playerAt);
  }

  // Another copy of a door prefab standing free at `at`, set up by `configure` before it starts.
  MovableDoor* SpareDoor(const std::string& prefab, glm::vec3 at,
                         const std::function<void(MovableDoor&)>& configure = {}) {
    std::string error;
    GameObject* o = InstantiatePrefab(prefab, nullptr, error);
    EXPECT_TRUE(o) << error;
    if (!o) return nullptr;
    o->transform().SetPosition(at);
    MovableDoor* d = o->transform().Find("Leaf/Panel")->gameObject().GetComponent<MovableDoor>();
    if (configure) configure(*d);
    Frames(1);
    return d;
  }
  static std::string PlayingClip(const MovableDoor& d) {
    const AudioSource* s = d.audioSource.Get();
    return s && s->isPlaying() && s->clip ? s->clip->name() : "";
  }
  static float HingeAngle(const MovableDoor& d, int axis = 1) {
    float a = d.pivot->transform().localEulerAngles()[axis];
    return a > 180 ? a - 360 : a;
  }

  MovableDoor* Leaf(const std::string& path = "Leaf/Panel", const GameObject* in = nullptr) const {
    Transform* t = (in ? in : door)->transform().Find(path);
    return t ? t->gameObject().GetComponent<MovableDoor>() : nullptr;
  }
  DoubleMovableDoor* DoubleLeaf(const std::string& side, const GameObject* in = nullptr) const {
    return dynamic_cast<DoubleMovableDoor*>(Leaf("Leaf " + side + "/Panel", in));
  }

  void PutPlayer(const glm::vec3& at) {
    controller->SetEnabled(false);
    player->transform().SetPosition(at + glm::vec3(0, controller->skinWidth, 0));
    controller->SetEnabled(true);
  }

  // The length of a whole path from 3 m south of the wall to 3 m north of it at `x`, or -1.
  static float PathAcrossWall(float x) {
    NavMeshPath path;
    if (!NavMesh::CalculatePath({x, 0, WALL_Z - 3}, {x, 0, WALL_Z + 3}, NavMesh::AllAreas, path) ||
        path.status != NavMeshPathStatus::PathComplete)
      return -1;
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) length += glm::distance(path.corners[i - 1], path.corners[i]);
    return length;
  }

  // Runs until the door's motion has come to rest (or `seconds` pass).
  bool Settle(const MovableDoor& d, float seconds = 5) {
    return RunUntil(
        [&] {
          const auto s = d.currentState;
          return s == MovableDoor::State::OPEN || s == MovableDoor::State::CLOSED;
        },
        seconds);
  }

  AudioSystem audio;
  std::vector<GameObject*> doors;
  GameObject* door = nullptr;
  GameObject* intruder = nullptr;
  PlayerMovement* movement = nullptr;
};

}  // namespace lurk
