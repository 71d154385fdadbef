/*
 * Draws the monster's senses, path and target as coloured lines and writes its state to a label.
 * While visible, each update rebuilds the whole picture from the live components, keeps it in
 * _lines, _colors and _text, and then passes it to DebugLines and the label. The segment helper
 * keeps two points in step with one colour, which the final drawing loop relies on.
 */
#include "game/monster/MonsterDebugOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Rotation.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/DebugLines.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THManagerBase.h"

namespace lurk {

void MonsterDebugOverlay::Toggle() {
  visible = !visible;
  // Nothing is rebuilt while hidden, so the old picture and the label's text have to be emptied
  // here or they would stay.
  if (!visible) {
    _lines.clear();
    _colors.clear();
    _text.clear();
    if (Label* shown = label.Get()) shown->text.clear();
  }
}

void MonsterDebugOverlay::Update() {
  // The key is handled first, so a press shows or hides the picture in the same update.
  if (Input::GetKeyDown(toggleKey)) Toggle();
  if (visible) Rebuild();
}

void MonsterDebugOverlay::AddSegment(const glm::vec3& from, const glm::vec3& to, const Color& color) {
  _lines.insert(_lines.end(), {from, to});
  _colors.push_back(color);
}

// Lies flat in the XZ plane. With 24 segments each spans 15 degrees, and the last one ends at the
// full turn, closing the ring.
void MonsterDebugOverlay::AddCircle(const glm::vec3& center, float radius, const Color& color) {
  for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
    const float a0 = 2 * Mathf::PI * static_cast<float>(i) / CIRCLE_SEGMENTS;
    const float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / CIRCLE_SEGMENTS;
    AddSegment(center + glm::vec3(std::sin(a0), 0, std::cos(a0)) * radius,
               center + glm::vec3(std::sin(a1), 0, std::cos(a1)) * radius, color);
  }
}

void MonsterDebugOverlay::Rebuild() {
  _lines.clear();
  _colors.clear();
  const DuzadArizevBase* brain = monster.Get();
  const GenericManager* manager = GenericManager::Instance.Get();
  const bool following = manager && manager->EnemyFollowing;
  // Plain assignment starts the text afresh, and the later parts append to it.
  _text = std::string("monster: ") + DuzadArizevBase::ModeName(brain ? brain->CurrentMode() : DuzadArizevBase::Mode::Absent);
  if (brain && brain->gameObject().activeInHierarchy()) {
    const Transform& body = brain->transform();
    const glm::vec3 origin = body.position();
    if (const EnemySense* eyes = sense.Get()) {
      const glm::vec3 head = eyes->headTransform ? eyes->headTransform->transform().position() : origin;
      const float half = DuzadArizevBase::FIELD_OF_VIEW_ANGLE / 2;
      // Only the yaw counts, so the cone stays level: a yaw of 90 with a half angle of 30 gives
      // edges at 60 and 120 degrees.
      const float yaw = body.eulerAngles().y;
      const glm::vec3 left = Rotation::Euler(0, yaw - half, 0) * glm::vec3(0, 0, 1);
      const glm::vec3 right = Rotation::Euler(0, yaw + half, 0) * glm::vec3(0, 0, 1);
      AddSegment(head, head + left * eyes->viewDistance, SIGHT_COLOR);
      AddSegment(head, head + right * eyes->viewDistance, SIGHT_COLOR);
      // The radius switches to the larger constant during a chase.
      AddCircle(origin, following ? EnemySense::BIG_LISTEN_DISTANCE : EnemySense::LISTEN_DISTANCE, HEARING_COLOR);
      _text += std::string(eyes->SeeingPlayer() ? " sees" : "") + (eyes->HearingPlayer() ? " hears" : "");
    }
    if (const NavMeshAgent* agent = brain->agent.Get()) {
      const std::vector<glm::vec3> corners = agent->pathCorners();
      // Starts at 1 because each segment joins a corner to the one before it; no corners or a
      // single one draws nothing.
      for (size_t i = 1; i < corners.size(); ++i) AddSegment(corners[i - 1], corners[i], PATH_COLOR);
    }
    AddSegment(origin, brain->targetPosition, TARGET_COLOR);
  }
  // Segment i owns points 2i and 2i + 1, so colour 3 goes with points 6 and 7.
  for (size_t i = 0; i < _colors.size(); ++i) DebugLines::Add(_lines[2 * i], _lines[2 * i + 1], _colors[i]);
  const THManagerBase* tension = tensionManager.Get();
  _text += std::string("\ntension: ") + THManagerBase::PhaseName(tension ? tension->CurrentPhase() : THManagerBase::Phase::Idle);
  if (Label* shown = label.Get()) shown->text = _text;
}

}  // namespace lurk
