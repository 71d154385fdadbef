#pragma once
// For level designers: a key toggles a view of what the monster is doing (its mode, sight
// cone, hearing radius, path, target) and where the tension cycle stands. Off by default. The
// picture is kept as plain data (coloured line segments and a text), which the renderer's
// debug lines and a label show and a test can read with no window.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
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
  // Bright and apart from each other, so each reads against a dark, foggy corridor.
  static constexpr Color SIGHT_COLOR{1.0f, 0.9f, 0.2f, 1.0f};
  static constexpr Color HEARING_COLOR{0.2f, 0.8f, 1.0f, 1.0f};
  static constexpr Color PATH_COLOR{0.3f, 1.0f, 0.3f, 1.0f};
  static constexpr Color TARGET_COLOR{1.0f, 0.2f, 0.9f, 1.0f};

  // Editor-set.
  KeyCode toggleKey = KeyCode::F3;
  Handle<DuzadArizevBase> monster;
  Handle<EnemySense> sense;
  Handle<THManagerBase> tensionManager;
  Handle<Label> label;

  bool visible = false;
  // Pairs of world points, one segment each.
  const std::vector<glm::vec3>& lines() const { return _lines; }
  // One colour per segment of lines().
  const std::vector<Color>& colors() const { return _colors; }
  const std::string& text() const { return _text; }

  void Toggle();
  void Update() override;

 private:
  void Rebuild();
  void AddSegment(const glm::vec3& from, const glm::vec3& to, const Color& color);
  void AddCircle(const glm::vec3& center, float radius, const Color& color);

  std::vector<glm::vec3> _lines;
  std::vector<Color> _colors;
  std::string _text;
};

}  // namespace lurk
