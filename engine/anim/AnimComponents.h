#pragma once
// Registers Animator and Animation with their scene fields:
//   { "type": "Animator", "controller": "monster", "speed": 1,
//     "rightHandChain": ["Body/Shoulder.R", "Body/Shoulder.R/Elbow.R", "Body/Shoulder.R/Elbow.R/Hand.R"] }
//   { "type": "Animation", "clip": "lever_on", "clips": ["lever_on", "lever_off"],
//     "playAutomatically": false, "speed": 1 }
namespace lurk {

class ComponentRegistry;

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace lurk
