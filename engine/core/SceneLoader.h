#pragma once
// Reads scene and prefab data files. A scene file is a JSON object:
//
//   { "objects": [ { "name": "Door", "tag": "Door", "layer": "Default", "active": true,
//                    "position": [0, 0, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "HingedDoor", "openAngle": 90 } ],
//                    "children": [ ... ] } ] }
//
// An object entry may instead start from a prefab (<content>/prefabs/<name>.json, one object
// in the same form) and change it:
//
//   { "prefab": "door_single", "name": "Ward Door", "position": [4, 0, 2],
//     "set": { "HingedDoor.openAngle": 120, "Leaf/Handle/Light.range": 2 } }
//
// A prefab file may itself start from another prefab in the same way (a variant: the base's
// objects plus its own components, children and "set" overrides).
//
// An instance may also add components and children to the prefab's own children:
//
//   "add": { "Leaf/Handle": { "components": [ { "type": "Light", "range": 2 } ] } }
//
// "set" keys are [child path/]ComponentType.field. Component fields are the registered ones.
// A reference is an object path from the scene's root ("Hospital/Door 3"), or from the
// enclosing prefab's root when it starts with "./". Any error (syntax, unknown key, component
// or field, wrong type, a dangling reference, a prefab that includes itself) refuses the
// whole file with "file:line:column: message".
#include <string>

namespace lurk {

class GameObject;
class Scene;
class Transform;

// Adds the file's objects to `into` (live or not); on refusal `into` is left unchanged.
bool LoadSceneText(const std::string& text, const std::string& fileLabel, Scene& into, std::string& error);
bool LoadSceneFile(const std::string& path, Scene& into, std::string& error);
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// The file a prefab name stands for.
// What an object's place may hold: far beyond any level, well within what physics and
// navigation handle (a box scaled by 1e19 brings the physics library down).
inline constexpr float SCENE_MAX_COORDINATE = 1e6f;  // metres, and degrees of rotation
inline constexpr float SCENE_MAX_SCALE = 1e4f;

// Letters, digits, _ and -, in folders split by /: a prefab is named, never given as a path.
bool IsPrefabName(const std::string& name);
std::string PrefabFile(const std::string& name);

// Builds a prefab under `parent` (or at the root of the active scene) and brings it to life:
// its fields are all set before any Awake. Null with `error` set when the prefab is bad.
GameObject* InstantiatePrefab(const std::string& name, Transform* parent, std::string& error);

}  // namespace lurk
