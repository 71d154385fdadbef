#include "engine/core/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"

namespace lurk {

namespace {

class Loader {
 public:
  Loader(const std::string& label, Scene& scene) : _label(label), _scene(scene) {
    _ctx.resolve = [this](const std::string& path, std::string& error) -> GameObject* {
      GameObject* o = _scene.Find(path, true);
      if (!o) error = "no object at path \"" + path + "\"";
      return o;
    };
  }

  bool Run(const std::string& text, std::string& error) {
    JsonValue doc;
    JsonError je;
    if (!ParseJson(text, doc, je)) return Fail(error, je.line, je.column, je.message);
    if (!doc.IsObject()) return Fail(error, doc, "a scene file is a JSON object");
    for (const auto& [key, value] : doc.members) {
      if (key == "objects") {
        if (!value.IsArray()) return Fail(error, value, "\"objects\" must be an array");
        for (const JsonValue& o : value.items)
          if (!Object(o, nullptr, error)) return false;
      } else if (key != "name" && key != "comment") {
        return Fail(error, value, "unknown key \"" + key + "\"");
      }
    }
    for (auto& f : _ctx.fixups) {
      std::string e;
      if (!f.apply(e)) return Fail(error, f.line, f.column, "field \"" + f.field + "\": " + e);
    }
    return true;
  }

 private:
  bool Fail(std::string& error, int line, int column, const std::string& message) {
    error = _label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    return false;
  }
  bool Fail(std::string& error, const JsonValue& at, const std::string& message) {
    return Fail(error, at.line, at.column, message);
  }

  bool Object(const JsonValue& v, Transform* parent, std::string& error) {
    if (!v.IsObject()) return Fail(error, v, "an object entry must be a JSON object");
    const JsonValue* name = v.Find("name");
    if (!name || !name->IsString() || name->string.empty())
      return Fail(error, v, "an object needs a \"name\" (a non-empty string)");
    GameObject* o = _scene.CreateObject(name->string, parent);
    glm::vec3 euler(0);
    for (const auto& [key, value] : v.members) {
      std::string e;
      if (key == "name" || key == "comment") continue;
      if (key == "tag") {
        if (!value.IsString()) return Fail(error, value, "\"tag\" must be a string");
        o->tag = value.string;
      } else if (key == "layer") {
        const int layer = value.IsString() ? Layers::NameToLayer(value.string) : -1;
        if (layer < 0) return Fail(error, value, "unknown layer " + (value.IsString() ? "\"" + value.string + "\"" : std::string("(expected a layer name)")));
        o->layer = layer;
      } else if (key == "active") {
        if (!value.IsBool()) return Fail(error, value, "\"active\" must be true or false");
        o->SetActive(value.boolean);
      } else if (key == "position") {
        if (!detail::ReadFloats(value, &o->transform().localPosition.x, 3, e)) return Fail(error, value, "position: " + e);
      } else if (key == "rotation") {
        if (!detail::ReadFloats(value, &euler.x, 3, e)) return Fail(error, value, "rotation: " + e);
        o->transform().localRotation = Rotation::Euler(euler);
      } else if (key == "scale") {
        if (!detail::ReadFloats(value, &o->transform().localScale.x, 3, e)) return Fail(error, value, "scale: " + e);
      } else if (key == "components") {
        if (!value.IsArray()) return Fail(error, value, "\"components\" must be an array");
        for (const JsonValue& c : value.items)
          if (!Component(c, *o, error)) return false;
      } else if (key == "children") {
        if (!value.IsArray()) return Fail(error, value, "\"children\" must be an array");
        for (const JsonValue& c : value.items)
          if (!Object(c, &o->transform(), error)) return false;
      } else {
        return Fail(error, value, "unknown key \"" + key + "\" in object \"" + o->name + "\"");
      }
    }
    return true;
  }

  bool Component(const JsonValue& v, GameObject& o, std::string& error) {
    if (!v.IsObject()) return Fail(error, v, "a component entry must be a JSON object");
    const JsonValue* type = v.Find("type");
    if (!type || !type->IsString()) return Fail(error, v, "a component needs a \"type\"");
    const ComponentType* t = ComponentRegistry::Global().FindByName(type->string);
    if (!t || !t->create) return Fail(error, *type, "unknown component type \"" + type->string + "\"");
    lurk::Component* c = o.Attach(t->create());
    for (const auto& [key, value] : v.members) {
      if (key == "type" || key == "comment") continue;
      if (key == "enabled") {
        if (!value.IsBool()) return Fail(error, value, "\"enabled\" must be true or false");
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(value.boolean);
        continue;
      }
      const auto* field = t->FindField(key);
      if (!field) return Fail(error, value, "unknown field \"" + key + "\" of " + t->name);
      _ctx.currentField = t->name + "." + key;
      std::string e;
      if (!field->read(*c, value, _ctx, e)) return Fail(error, value, "field \"" + t->name + "." + key + "\": " + e);
    }
    return true;
  }

  std::string _label;
  Scene& _scene;
  LoadContext _ctx;
};

}  // namespace

bool LoadSceneText(const std::string& text, const std::string& fileLabel, Scene& into, std::string& error) {
  Loader loader(fileLabel, into);
  return loader.Run(text, error);
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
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

}  // namespace lurk
