/*
 * Turns scene and prefab JSON into objects with components, and reports the first problem as file,
 * line, column and message. Each load builds into a staging scene that is not live: entries create
 * objects and read fields, then queued fixups resolve references between objects. Only after all
 * of that succeeds are the roots moved into the target scene and refreshed, so a failed load
 * discards its half-built objects with the staging scene.
 */
#include "engine/core/SceneLoader.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace lurk {

namespace {

// Counts prefab files open inside one another, variant bases included, not the depth of child
// objects. With 16 open, the next one is refused.
constexpr size_t MAX_PREFAB_DEPTH = 16;

// Does one load into _scene. Object, PrefabInstance and Entry call one another down the JSON tree,
// while the stacks below record which file and prefab the walk is in. After an error the loader is
// not reused, so early returns need not restore its state.
class Loader {
 public:
  Loader(Scene& scene, Scene* fallback) : _scene(scene), _fallback(fallback) {}

  bool LoadScene(const std::string& text, const std::string& label, std::string& error) {
    auto doc = std::make_unique<JsonValue>();
    if (!Parse(text, label, *doc, error)) return false;
    _labels.push_back(label);
    if (!doc->IsObject()) return Fail(error, *doc, "a scene file is a JSON object");
    for (const auto& [key, value] : doc->members) {
      if (key == "objects") {
        if (!value.IsArray()) return Fail(error, value, "\"objects\" must be an array");
        for (const JsonValue& o : value.items)
          if (!Object(o, nullptr, error)) return false;
      } else if (key != "name" && key != "comment") {
        return Fail(error, value, "unknown key \"" + key + "\"");
      }
    }
    // References are resolved only once all objects exist, so an entry may refer to one that comes
    // later in the file.
    return ApplyFixups(error);
  }

  GameObject* LoadPrefab(const std::string& name, Transform* parent, std::string& error) {
    JsonValue entry;
    entry.type = JsonValue::Type::Object;
    JsonValue nameValue;
    nameValue.type = JsonValue::Type::String;
    nameValue.string = name;
    // A made-up entry with just a "prefab" key sends this through the same path as an instance
    // written in a scene file. A failure returns null and leaves what was built to the caller's
    // staging scene.
    entry.members.push_back({"prefab", nameValue});
    _labels.push_back("prefab \"" + name + "\"");
    GameObject* made = nullptr;
    if (!Object(entry, parent, error, &made) || !ApplyFixups(error)) return nullptr;
    return made;
  }

 private:
  static bool Parse(const std::string& text, const std::string& label, JsonValue& doc, std::string& error) {
    JsonError je;
    if (ParseJson(text, doc, je)) return true;
    // Uses the label it is given rather than _labels, because callers push the file's label only
    // after parsing succeeds.
    error = label + ":" + std::to_string(je.line) + ":" + std::to_string(je.column) + ": " + je.message;
    return false;
  }

  bool Fail(std::string& error, int line, int column, const std::string& message) {
    // The last label is the file being read, so it must be pushed before its entries are checked.
    // Returning false lets callers fail in one statement.
    error = _labels.back() + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    return false;
  }
  bool Fail(std::string& error, const JsonValue& at, const std::string& message) {
    return Fail(error, at.line, at.column, message);
  }

  // The root of the innermost prefab being read, or null at scene level, where "./" has no
  // meaning.
  GameObject* Scope() const { return _prefabRoots.empty() ? nullptr : _prefabRoots.back(); }

  GameObject* Resolve(const std::string& path, GameObject* scope, std::string& error) const {
    GameObject* o = nullptr;
    // "./Door/Handle" is looked up as "Door/Handle" below the scope, and "./" alone is the scope
    // itself. Other paths search the scene being built first and then the fallback, so new objects
    // win over existing ones of the same name. Inactive objects count in both.
    if (path.rfind("./", 0) == 0) {
      if (!scope) {
        error = "\"" + path + "\" is relative but not inside a prefab";
        return nullptr;
      }
      const std::string rest = path.substr(2);
      Transform* t = rest.empty() ? &scope->transform() : scope->transform().Find(rest);
      o = t ? &t->gameObject() : nullptr;
    } else {
      o = _scene.Find(path, true);
      if (!o && _fallback) o = _fallback->Find(path, true);
    }
    if (!o) error = "no object at path \"" + path + "\"";
    return o;
  }

  bool ApplyFixups(std::string& error) {
    for (auto& f : _ctx.fixups) {
      std::string e;
      // By now the walk is over and _prefabRoots is unwound, so the scope comes from the fixup.
      // The error below uses the fixup's own file and position for the same reason.
      GameObject* scope = f.scope;
      _ctx.resolve = [this, scope](const std::string& path, std::string& err) { return Resolve(path, scope, err); };
      if (!f.apply(_ctx, e)) {
        error = f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ": field \"" + f.field +
                "\": " + e;
        return false;
      }
    }
    _ctx.fixups.clear();
    return true;
  }

  // One object entry, created under `parent`.
  bool Object(const JsonValue& v, Transform* parent, std::string& error, GameObject** made = nullptr) {
    if (!v.IsObject()) return Fail(error, v, "an object entry must be a JSON object");
    GameObject* o = nullptr;
    const JsonValue* prefab = v.Find("prefab");
    if (prefab) {
      if (!PrefabInstance(*prefab, parent, error, o)) return false;
    } else {
      const JsonValue* name = v.Find("name");
      if (!name || !name->IsString() || name->string.empty())
        return Fail(error, v, "an object needs a \"name\" (a non-empty string)");
      o = _scene.CreateObject(name->string, parent);
    }
    if (made) *made = o;
    // For an instance, the prefab file's own keys have been applied already, so a "position" here
    // replaces the prefab's. The prefab's root is also off the scope stack again, so "./" in this
    // entry means the enclosing prefab, if there is one.
    return Entry(*o, v, prefab != nullptr, error);
  }

  bool PrefabInstance(const JsonValue& nameValue, Transform* parent, std::string& error, GameObject*& o) {
    if (!nameValue.IsString() || !IsPrefabName(nameValue.string)) {
      return Fail(error, nameValue, "\"prefab\" must be a prefab name (letters, digits, _ and -, folders split by /)");
    }
    const std::string& name = nameValue.string;
    if (_prefabNames.size() >= MAX_PREFAB_DEPTH) return Fail(error, nameValue, "prefabs nested too deep");
    // Only prefabs still open are compared: the same prefab may appear twice side by side, but A
    // containing B containing A is refused.
    for (const std::string& open : _prefabNames)
      if (open == name) return Fail(error, nameValue, "prefab \"" + name + "\" includes itself");
    const std::string file = PrefabFile(name);
    std::string text, e;
    if (!ReadTextFile(file, text, e)) return Fail(error, nameValue, "no prefab \"" + name + "\" (" + file + ")");
    // Held by pointer, so `root` stays valid when nested prefabs make the vector grow.
    _documents.push_back(std::make_unique<JsonValue>());
    const JsonValue& root = *_documents.back();
    if (!Parse(text, file, *_documents.back(), error)) return false;

    // From here on errors name the prefab's file instead of the file that uses it.
    _labels.push_back(file);
    _prefabNames.push_back(name);
    bool ok = false;
    const JsonValue* rootName = root.IsObject() ? root.Find("name") : nullptr;
    const JsonValue* base = root.IsObject() ? root.Find("prefab") : nullptr;
    if (!root.IsObject()) {
      Fail(error, root, "a prefab file is one object entry");
    } else if (base) {
      // A variant: the base prefab's object with this file's keys on top, as an instance in a
      // scene would have them; "./" here means the variant's root, which is the base's root.
      if (PrefabInstance(*base, parent, error, o)) {
        _prefabRoots.push_back(o);
        // Passing true lets a variant use "set" and "add" on what its base built; a plain prefab
        // file below passes false.
        ok = Entry(*o, root, true, error);
        _prefabRoots.pop_back();
      }
    } else if (!rootName || !rootName->IsString() || rootName->string.empty()) {
      Fail(error, root, "an object needs a \"name\" (a non-empty string)");
    } else {
      // The root exists before its keys are read, so "./" references inside resolve to it.
      o = _scene.CreateObject(rootName->string, parent);
      _prefabRoots.push_back(o);
      ok = Entry(*o, root, false, error);
      _prefabRoots.pop_back();
    }
    // Reached on failure too, so both stacks stay matched with the pushes above.
    _prefabNames.pop_back();
    _labels.pop_back();
    return ok;
  }

  // The keys of an entry, applied to its object. "set" is allowed on prefab instances.
  bool Entry(GameObject& o, const JsonValue& v, bool isPrefabInstance, std::string& error) {
    glm::vec3 euler(0);
    // Keys take effect in member order, so "set" and "add" reach only children and components that
    // exist when their turn comes.
    for (const auto& [key, value] : v.members) {
      std::string e;
      if (key == "comment" || key == "prefab") continue;
      if (key == "name") {
        if (!value.IsString() || value.string.empty()) return Fail(error, value, "\"name\" must be a non-empty string");
        o.name = value.string;
      } else if (key == "tag") {
        if (!value.IsString()) return Fail(error, value, "\"tag\" must be a string");
        o.tag = value.string;
      } else if (key == "layer") {
        // A value that is not a string becomes -1, so it and an unknown name fail in the same
        // check.
        const int layer = value.IsString() ? Layers::NameToLayer(value.string) : -1;
        if (layer < 0)
          return Fail(error, value, value.IsString() ? "unknown layer \"" + value.string + "\"" : "\"layer\" must be a layer name");
        o.layer = layer;
      } else if (key == "active") {
        if (!value.IsBool()) return Fail(error, value, "\"active\" must be true or false");
        o.SetActive(value.boolean);
      } else if (key == "position") {
        // Writes three floats starting at x, which relies on x, y and z lying next to each other
        // in glm::vec3.
        if (!detail::ReadFloats(value, &o.transform().localPosition.x, 3, e, SCENE_MAX_COORDINATE))
          return Fail(error, value, "position: " + e);
      } else if (key == "rotation") {
        if (!detail::ReadFloats(value, &euler.x, 3, e, SCENE_MAX_COORDINATE)) return Fail(error, value, "rotation: " + e);
        o.transform().localRotation = Rotation::Euler(euler);
      } else if (key == "scale") {
        if (!detail::ReadFloats(value, &o.transform().localScale.x, 3, e, SCENE_MAX_SCALE)) return Fail(error, value, "scale: " + e);
      } else if (key == "components") {
        if (!value.IsArray()) return Fail(error, value, "\"components\" must be an array");
        for (const JsonValue& c : value.items)
          if (!Component(c, o, error)) return false;
      } else if (key == "children") {
        if (!value.IsArray()) return Fail(error, value, "\"children\" must be an array");
        // Each child is a full entry of its own, so it may be a prefab instance as well.
        for (const JsonValue& c : value.items)
          if (!Object(c, &o.transform(), error)) return false;
      } else if (key == "set" && isPrefabInstance) {
        if (!Overrides(value, o, error)) return false;
      } else if (key == "add" && isPrefabInstance) {
        if (!Additions(value, o, error)) return false;
      } else {
        // "set" and "add" also end here when the object is not a prefab instance.
        return Fail(error, value, "unknown key \"" + key + "\" in object \"" + o.name + "\"");
      }
    }
    return true;
  }

  // "add": { "child/path": { "components": [...], "children": [...] } } puts more on the
  // prefab's own children, for what one scene needs and the prefab's other users do not.
  bool Additions(const JsonValue& v, GameObject& o, std::string& error) {
    if (!v.IsObject()) return Fail(error, v, "\"add\" must be an object of \"child path\": { components, children }");
    for (const auto& [path, value] : v.members) {
      // An empty path is refused: the instance itself can take "components" and "children"
      // directly in its entry.
      Transform* t = path.empty() ? nullptr : o.transform().Find(path);
      if (!t) return Fail(error, value, "\"add\": no child \"" + path + "\"");
      if (!value.IsObject()) return Fail(error, value, "\"add\": \"" + path + "\" must be an object");
      // Checked here because Entry would also accept keys such as "name" or "position".
      for (const auto& [key, part] : value.members)
        if (key != "components" && key != "children" && key != "comment")
          return Fail(error, part, "\"add\" takes only \"components\" and \"children\", not \"" + key + "\"");
      if (!Entry(t->gameObject(), value, false, error)) return false;
    }
    return true;
  }

  // Splits each key at its last dot and the last slash before it. "Arm/Hand/Light.range" has the
  // dot at 14 and the slash at 8, giving path "Arm/Hand", type "Light" and field "range".
  // "Light.range" has no path and means the instance itself.
  bool Overrides(const JsonValue& v, GameObject& o, std::string& error) {
    if (!v.IsObject()) return Fail(error, v, "\"set\" must be an object of \"[path/]Type.field\": value");
    for (const auto& [key, value] : v.members) {
      const size_t dot = key.rfind('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
        return Fail(error, value, "\"" + key + "\" is not [path/]Type.field");
      const size_t slash = key.rfind('/', dot);
      const size_t typeStart = slash == std::string::npos ? 0 : slash + 1;
      const std::string path = slash == std::string::npos ? "" : key.substr(0, slash);
      const std::string typeName = key.substr(typeStart, dot - typeStart);
      GameObject* target = &o;
      if (!path.empty()) {
        Transform* t = o.transform().Find(path);
        if (!t) return Fail(error, value, "\"" + key + "\": no child \"" + path + "\"");
        target = &t->gameObject();
      }
      for (const auto& c : target->components()) {
        const ComponentType* t = ComponentRegistry::Global().TypeOf(*c);
        if (t && t->name == typeName) {
          if (!Field(*t, *c, key.substr(dot + 1), value, error)) return false;
          // Null marks the value as placed. Only the first component of the type receives it, and
          // a target still set after the loop means none matched.
          target = nullptr;
          break;
        }
      }
      if (target) return Fail(error, value, "\"" + key + "\": no " + typeName + " on \"" + target->name + "\"");
    }
    return true;
  }

  // Sets one registered field from JSON. The component type is written lurk::Component because the
  // method named Component hides it inside this class.
  bool Field(const ComponentType& t, lurk::Component& c, const std::string& key, const JsonValue& value,
             std::string& error) {
    const auto* field = t.FindField(key);
    if (!field) return Fail(error, value, "unknown field \"" + key + "\" of " + t.name);
    // The file, field and scope go into the context before the read, because the reader is handed
    // them only through _ctx.
    _ctx.currentFile = _labels.back();
    _ctx.currentField = t.name + "." + key;
    _ctx.currentScope = Scope();
    std::string e;
    if (!field->read(c, value, _ctx, e)) return Fail(error, value, "field \"" + t.name + "." + key + "\": " + e);
    return true;
  }

  bool Component(const JsonValue& v, GameObject& o, std::string& error) {
    if (!v.IsObject()) return Fail(error, v, "a component entry must be a JSON object");
    const JsonValue* type = v.Find("type");
    if (!type || !type->IsString()) return Fail(error, v, "a component needs a \"type\"");
    const ComponentType* t = ComponentRegistry::Global().FindByName(type->string);
    // A registered type without a create function cannot be built from a file and is reported as
    // unknown.
    if (!t || !t->create) return Fail(error, *type, "unknown component type \"" + type->string + "\"");
    lurk::Component* c = o.Attach(t->create());
    for (const auto& [key, value] : v.members) {
      if (key == "type" || key == "comment") continue;
      if (key == "enabled") {
        if (!value.IsBool()) return Fail(error, value, "\"enabled\" must be true or false");
        // "enabled" takes effect on Behaviours only; for other components it is checked and then
        // has no effect.
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(value.boolean);
        continue;
      }
      if (!Field(*t, *c, key, value, error)) return false;
    }
    return true;
  }

  Scene& _scene;
  // Where Resolve looks second: the scene the result will be moved into.
  Scene* _fallback;
  LoadContext _ctx;
  // Names for error messages, innermost file last.
  std::vector<std::string> _labels;
  // Prefabs being read, outermost first; used for the depth limit and the cycle check.
  std::vector<std::string> _prefabNames;
  // Roots of the prefabs whose keys are being applied; the last one is what "./" refers to.
  std::vector<GameObject*> _prefabRoots;
  std::vector<std::unique_ptr<JsonValue>> _documents;
};

}  // namespace

bool LoadSceneText(const std::string& text, const std::string& fileLabel, Scene& into, std::string& error) {
  // Built apart and moved in whole: a refused file leaves `into` as it was, and in a live
  // scene every field is set before anything wakes up.
  Scene staging("loading " + fileLabel);
  // Passing `into` as the fallback lets the file refer to objects already there.
  Loader loader(staging, &into);
  if (!loader.LoadScene(text, fileLabel, error)) return false;
  // RootObjects returns its own list, so moving roots out of staging does not disturb the loop.
  for (GameObject* root : staging.RootObjects()) {
    MoveSubtree(*root, into);
    root->RefreshLiveState();
  }
  return true;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  // Binary mode keeps the bytes as stored, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

bool LoadSceneFile(const std::string& path, Scene& into, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;
  return LoadSceneText(text, path, into, error);
}

// Accepts segments of plain characters joined by single slashes. "walls/brick_01" passes; an empty
// name, "/a", "a//b", "a/" and "../a" do not.
bool IsPrefabName(const std::string& name) {
  // A name, never a path: nothing can lead out of the prefab folder.
  bool segmentStart = true;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (c == '/' && !segmentStart) {
      segmentStart = true;
    } else if (plain) {
      segmentStart = false;
    } else {
      return false;
    }
  }
  // Still at a segment's start means the name was empty or ended in a slash.
  return !segmentStart;
}

// Does no checking of its own, so the name must have passed IsPrefabName first, as PrefabInstance
// ensures. "walls/brick" becomes "/prefabs/walls/brick.json" under the content root.
std::string PrefabFile(const std::string& name) { return SceneManager::ContentRoot() + "/prefabs/" + name + ".json"; }

GameObject* InstantiatePrefab(const std::string& name, Transform* parent, std::string& error) {
  Engine& engine = Engine::Current();
  // With a parent, the prefab goes to the parent's scene, which need not be the active one.
  Scene& target = parent ? parent->gameObject().scene() : engine.ActiveScene();
  // Built in a scene that is not live, so every field is set before anything wakes up.
  Scene staging("prefab " + name);
  Loader loader(staging, &target);
  // Built without the parent, because CreateObject under it could move the new object straight
  // into the parent's scene before its fields are read.
  GameObject* root = loader.LoadPrefab(name, nullptr, error);
  if (!root) return nullptr;  // nothing of it ever woke up
  MoveSubtree(*root, target);
  // Parents the root only after its subtree belongs to the target scene. A root without a parent
  // is refreshed directly, the same split as in Scene::CreateObject.
  if (parent) root->transform().SetParent(parent, false);
  else root->RefreshLiveState();
  return root;
}

}  // namespace lurk
