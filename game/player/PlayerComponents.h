#pragma once
// Registers the player's components (body, look, crouch, ladders, meters, footsteps, bob,
// shake, touch and keyboard controls) with their scene-file names and fields.
namespace lurk {

class ComponentRegistry;
class GenericManager;
template <class T>
class FieldSet;

void RegisterPlayerComponents(ComponentRegistry& registry);
// The level hub's references to the players' rigs (cameras, looks, controllers, movements,
// the slider, the controls and the monster player's bob and steps), for the hub's own
// registration to add.
void AddPlayerHubFields(FieldSet<GenericManager>& f);

}  // namespace lurk
