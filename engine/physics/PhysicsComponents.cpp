/*
 * Describes the physics components to the registry under a name, together with the fields a scene
 * file can set. Collider holds the fields common to shapes, and the five shape types name it as
 * their base rather than listing isTrigger and center again. Rigidbody and PhysicsSettings are
 * registered without a base.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace lurk {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Add<Collider>("Collider", [](FieldSet<Collider>& f) {
    f.Field("isTrigger", &Collider::_isTrigger);
    f.Field("center", &Collider::_center);
  });
  registry.Add<BoxCollider, Collider>("BoxCollider", [](FieldSet<BoxCollider>& f) {
    f.Field("size", &BoxCollider::_size);
  });
  registry.Add<SphereCollider, Collider>("SphereCollider", [](FieldSet<SphereCollider>& f) {
    f.Field("radius", &SphereCollider::_radius);
  });
  registry.Add<CapsuleCollider, Collider>("CapsuleCollider", [](FieldSet<CapsuleCollider>& f) {
    f.Field("radius", &CapsuleCollider::_radius);
    f.Field("height", &CapsuleCollider::_height);
  });
  registry.Add<MeshCollider, Collider>("MeshCollider", [](FieldSet<MeshCollider>& f) {
    // MeshCollider makes this function a friend, so the private vectors can be bound here
    // directly, without going through SetMesh.
    f.Field("vertices", &MeshCollider::_vertices);
    // Three indices form one triangle; ValidateShape refuses a count that is not a multiple of 3
    // or an index past the vertices.
    f.Field("indices", &MeshCollider::_indices);
  });
  registry.Add<CharacterController, Collider>("CharacterController", [](FieldSet<CharacterController>& f) {
    f.Field("height", &CharacterController::_height);
    f.Field("radius", &CharacterController::_radius);
    f.Field("skinWidth", &CharacterController::skinWidth);
    f.Field("stepOffset", &CharacterController::stepOffset);
    f.Field("slopeLimit", &CharacterController::slopeLimit);
  });
  registry.Add<Rigidbody>("Rigidbody", [](FieldSet<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::_mass);
    f.Field("isKinematic", &Rigidbody::_isKinematic);
  });
  registry.Add<PhysicsSettings>("PhysicsSettings", [](FieldSet<PhysicsSettings>& f) {
    f.Field("gravity", &PhysicsSettings::gravity);
    // Entries are "LayerA/LayerB" strings, which PhysicsSettings::OnEnable splits.
    f.Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
  });
}

}  // namespace lurk
