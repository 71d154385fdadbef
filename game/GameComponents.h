#pragma once
// The game's side of start-up: its component types for scene files, its layers and its
// preference store; and the summary of a run that --dump-state writes.
#include <string>

namespace lurk {

class ComponentRegistry;
class Preferences;

// Registers the engine's component types (render, physics, navigation, UI, audio, animation,
// networking, terrain) for scene files.
void RegisterEngineComponents(ComponentRegistry& registry);
// Registers every game component type with its editor-set fields and named methods.
void RegisterGameComponents(ComponentRegistry& registry);
// Everything the program does once before the first scene: layers, generated assets, engine
// and game components, the store the settings read and write (it must outlive the scenes).
void InstallGame(ComponentRegistry& registry, Preferences& preferences);
// JSON: the level hub's player status and flags, the run counts, the open panels (canvas
// groups that take input), the fade image's alpha while it shows and the hint on screen.
// Fields without a source are null.
std::string DumpGameState();

}  // namespace lurk
