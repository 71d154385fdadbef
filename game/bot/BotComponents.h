#pragma once
// Registration of the level bot, and its part of the state dump.
#include <string>

namespace lurk {

class ComponentRegistry;

void RegisterBotComponents(ComponentRegistry& registry);
// Appends `, "bot": {...}` when a level bot plays this run.
void AppendBotState(std::string& out);

}  // namespace lurk
