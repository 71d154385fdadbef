#pragma once
// For level designers: a key toggles a view of what the monster is doing (its mode, sight
// cone, hearing radius, path, target) and where the tension cycle stands. Off by default. The
// picture is kept as plain data (line segments and a text), which a label shows and a test
// can read with no window.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/KeyCode.h"

namespace lurk {

class DuzadArizevBase;
class EnemySense;
class Label;
class THManagerBase;

class MonsterDebugOverlay : public Behaviour {
 public:
  static constexpr int CIRCLE_SEGMENTS = 24;

  // Editor-set.
  KeyCode toggleKey = KeyCode::F3;
  Handle<DuzadArizevBase> monster;
  Handle<EnemySense> sense;
  Handle<THManagerBase> tensionManager;
  Handle<Label> label;

  bool visible = false;
  // Pairs of world points, one segment each.
  const std::vector<glm::vec3>& lines() const { return _lines; }
  const std::string& text() const { return _text; }

  void Toggle();
  void Update() override;

 private:
  void Rebuild();
  void AddCircle(const glm::vec3& center, float radius);

  std::vector<glm::vec3> _lines;
  std::string _text;
};

}  // namespace lurk
