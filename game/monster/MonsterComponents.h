#pragma once
// The monster's components with their scene-file names and fields, and what the state dump
// says about the monster and the tension cycle.
#include <string>

namespace lurk {

class ComponentRegistry;
class GenericManager;
template <class T>
class FieldSet;
// Also makes the navigation mesh answer the game's reachability questions.
void RegisterMonsterComponents(ComponentRegistry& registry);
// Appends `"monster": {...}` members (mode, tension phase, lives, death stage) to a JSON
// object being written; `json` ends just before the object's closing brace.
void AppendMonsterState(std::string& json);
// The level hub's references to the tension manager and the death component.
void AddMonsterHubFields(FieldSet<GenericManager>& f);

}  // namespace lurk
