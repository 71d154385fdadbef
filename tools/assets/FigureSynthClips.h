#pragma once
// The figures' clips and animator controllers, made from the same bone names as the figures.
//
// Every figure has "<figure>_idle" (breathes, looks round), "_walk" (the monster lurches and
// limps), "_run" (leans into it) and "_attack" (a wind-up the player can read, then the strike);
// the avatar also has "avatar_crouch". Walk and run raise a step event at each footfall:
// MonsterEventPlayStepSound on the monster, CreatureEventPlayStepSound and
// AvatarEventPlayStepSound on the others. The monster's attack raises MonsterEventStartAttack
// as its arms swing down and MonsterEventFinishAttack at the strike.
//
// Controllers:
//   "monster"         the brain's four parameters "Can Attack", "Player Close", "In Destination"
//                     and "Speed Mult": attack while Can Attack, stand while In Destination,
//                     else walk or run by Speed Mult (run above 3 m/s); walk and run play at the
//                     speed the agent moves, so feet keep pace with the ground.
//   "monster_avatar"  the monster moved by the second player: "Horizontal" and "Vertical"
//                     (run above 1.2), state "Attack" played by name.
//   "creature"        bool "Walking": idle or run; state "Attack" (the leap) played by name.
//   "creature_avatar" "Vertical" and "Walking" as the second player's small form sends them.
//   "avatar"          the survivor seen by the other player: "Crouching", "Horizontal",
//                     "Vertical", "Walking"; states Idle, Walk, Run, Crouch, Attack.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "tools/assets/FigureSynth.h"

namespace lurk {

// The step events' method names by figure.
std::string StepEventFor(const std::string& figure);

std::vector<AnimationClip> MakeFigureClips(const FigureDesign& figure);
// The controllers of a figure, their states playing the given clips (found by name).
std::vector<AnimatorController> MakeFigureControllers(const std::string& figure, const std::vector<AnimationClipRef>& clips);

}  // namespace lurk
