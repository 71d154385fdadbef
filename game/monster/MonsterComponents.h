#pragma once
// The monster's components with their scene-file names and fields, and what the state dump
// says about the monster and the tension cycle.
#include <string>

namespace lurk {

class ComponentRegistry;
// Also makes the navigation mesh answer the game's reachability questions.
void RegisterMonsterComponents(ComponentRegistry& registry);
// Appends `"monster": {...}` members (mode, tension phase, lives, death stage) to a JSON
// object being written; `json` ends just before the object's closing brace.
void AppendMonsterState(std::string& json);

}  // namespace lurk
