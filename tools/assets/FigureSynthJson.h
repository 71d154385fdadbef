#pragma once
// Figures, clips and controllers written as the data files the game reads: a prefab
// (engine/core/SceneLoader.h), clips and controllers (engine/anim/AnimationData.h). The text
// is stable, so files written again from the same seed do not change.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "tools/assets/FigureSynth.h"

namespace lurk {

std::string FigurePrefabJson(const FigureDesign& figure);
std::string ClipJson(const AnimationClip& clip);
std::string ControllerJson(const AnimatorController& controller);

}  // namespace lurk
