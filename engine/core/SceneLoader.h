#pragma once
// Reads a scene data file into a scene that is not live yet. The file is a JSON object:
//
//   { "objects": [ { "name": "Door", "tag": "Door", "layer": "Default", "active": true,
//                    "position": [0, 0, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "HingedDoor", "openAngle": 90 } ],
//                    "children": [ ... ] } ] }
//
// Component fields are the registered ones; a reference is the object's path from the root
// ("Hospital/Door 3"). Any error (syntax, unknown key, component or field, wrong type, a
// dangling reference) refuses the whole file with "file:line:column: message".
#include <string>

namespace lurk {

class Scene;
class ComponentRegistry;

bool LoadSceneText(const std::string& text, const std::string& fileLabel, Scene& into, std::string& error);
bool LoadSceneFile(const std::string& path, Scene& into, std::string& error);
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace lurk
