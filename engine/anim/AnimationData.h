#pragma once
// Clips and controllers as JSON files. Any fault refuses the whole file with
// "file:line:column: message".
//
// A clip (position and scale keys are [time, x, y, z]; rotation keys are [time, x, y, z] in
// Euler degrees or [time, x, y, z, w] as a quaternion):
//   { "name": "Swing", "length": 1.0, "wrapMode": "loop",      // once|loop|clampForever|pingPong
//     "curves": [ { "path": "Arm/Hand", "tangent": "smooth",    // linear (default) | smooth
//                   "position": [[0, 0, 0, 0], [1, 0, 1, 0]],
//                   "rotation": [[0, 0, 0, 0], [0.5, 0, 90, 0]],
//                   "scale": [[0, 1, 1, 1]] } ],
//     "events": [ { "time": 0.5, "function": "OnSwing", "int": 2 } ] }   // or "float" / "string"
// "length" defaults to the last key or event; "name" to the file's label.
//
// A controller ("clip" is a clip name or file, see AnimationLibrary):
//   { "name": "Monster",
//     "parameters": [ { "name": "Speed Mult", "type": "float", "default": 1 },
//                     { "name": "Attack", "type": "trigger" } ],            // float|int|bool|trigger
//     "layers": [ { "name": "Base", "weight": 1, "ikPass": false, "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "monster_idle", "speed": 1,
//                     "speedParameter": "Speed Mult", "loop": true } ],
//       "transitions": [ { "from": "any", "to": "Attack", "duration": 0.1, "offset": 0,
//                          "exitTime": 0.9, "canTransitionToSelf": false,
//                          "conditions": [ { "parameter": "Attack" },
//                                          { "parameter": "Speed Mult", "mode": "greater", "threshold": 2 } ] } ] } ] }
// Condition modes: true (default; bools and triggers), false, greater, less, equals, notEquals.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace lurk {

bool ParseAnimationClip(const std::string& text, const std::string& fileLabel, AnimationClip& out, std::string& error);
bool ParseAnimatorController(const std::string& text, const std::string& fileLabel, AnimatorController& out,
                             std::string& error);

}  // namespace lurk
