#pragma once
// Registers AudioSource and AudioListener, with their scene fields, so scene files can
// create them.
namespace lurk {

class ComponentRegistry;

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace lurk
