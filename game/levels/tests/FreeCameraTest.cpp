/*
 * Drives a free-flying camera through the shared input state and compares its moves and angles
 * with expected values. Each call of Frame feeds one frame of key and mouse events and then ticks
 * the engine once, so a step is measured over a single DT. Held keys carry over between calls, and
 * the input state outlives a test, so the fixture resets it on teardown.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/levels/FreeCamera.h"

namespace lurk {
namespace {

class FreeCameraTest : public GameTest {
 protected:
  ~FreeCameraTest() override { Input::state().Reset(); }
  // One frame with these keys held and this mouse movement.
  void Frame(std::initializer_list<KeyCode> keys, glm::vec2 mouse = {0, 0}) {
    InputState& in = Input::state();
    in.BeginFrame();
    // Old keys go up before the new ones go down, so a key in both lists still ends the frame
    // held.
    for (KeyCode k : _held) {
      InputEvent up;
      up.type = InputEvent::Type::KeyUp;
      up.key = k;
      in.Apply(up);
    }
    _held.assign(keys.begin(), keys.end());
    for (KeyCode k : _held) {
      InputEvent down;
      down.type = InputEvent::Type::KeyDown;
      down.key = k;
      in.Apply(down);
    }
    if (mouse != glm::vec2(0)) {
      InputEvent move;
      move.type = InputEvent::Type::MouseMove;
      move.x = mouse.x;
      move.y = mouse.y;
      in.Apply(move);
    }
    in.FinishEvents(DT);
    engine->Tick(DT);
  }
  std::vector<KeyCode> _held;
};

TEST_F(FreeCameraTest, FliesAlongTheViewFasterWithShiftAndLooksWithTheMouse) {
  FreeCamera* cam = Make<FreeCamera>("Free Camera");
  cam->transform().SetEulerAngles({0, 90, 0});  // looking east
  // Lets the first tick pass before any movement is measured.
  Frame({});
  struct Step {
    std::initializer_list<KeyCode> keys;
    glm::vec3 direction;
    float speed;
  };
  const Step steps[] = {
      {{KeyCode::W}, {1, 0, 0}, cam->speed},
      {{KeyCode::S}, {-1, 0, 0}, cam->speed},
      {{KeyCode::A}, {0, 0, 1}, cam->speed},  // left of east is north (+z)
      {{KeyCode::E}, {0, 1, 0}, cam->speed},
      {{KeyCode::Q, KeyCode::LeftShift}, {0, -1, 0}, cam->speed * cam->fastMultiplier},
      {{KeyCode::W, KeyCode::D}, glm::normalize(glm::vec3(1, 0, -1)), cam->speed},
  };
  for (const Step& s : steps) {
    const glm::vec3 before = cam->transform().position();
    Frame(s.keys);
    const glm::vec3 moved = cam->transform().position() - before;
    EXPECT_NEAR(glm::distance(moved, s.direction * s.speed * DT), 0, 1e-4f) << moved.x << " " << moved.y << " " << moved.z;
  }
  // The mouse to the right turns right; up looks up (a negative pitch), held short of vertical.
  Frame({}, {50, 0});
  // 50 units of mouse make 5 degrees times the sensitivity, added to the starting yaw of 90.
  EXPECT_NEAR(cam->yaw(), 90 + 50 * 0.1f * cam->lookSensitivity, 1e-3f);
  Frame({}, {0, 5000});
  // At a sensitivity of 1, 5000 units would be 500 degrees, so only the limit can give this pitch.
  EXPECT_FLOAT_EQ(cam->pitch(), -cam->maxPitch);
  EXPECT_GT(cam->transform().forward().y, 0.9f);
}

}  // namespace
}  // namespace lurk
