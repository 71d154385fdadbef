/*
 * Keeps two process-wide tables, one of clips and one of controllers, filled by registration and
 * by files read on demand. Both lookups go through one template that tries the given name, then
 * the path it stands for, and only then reads and parses the file. What it hands out are shared
 * pointers to const objects, so Clear drops the tables' hold while users keep what they already
 * have.
 */
#include "engine/anim/AnimationLibrary.h"

#include <map>
#include <memory>

#include "engine/anim/AnimationData.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"

namespace lurk {
namespace {

// Built on the first call, so code that registers during static initialisation finds the table
// ready.
std::map<std::string, AnimationClipRef>& Clips() {
  static std::map<std::string, AnimationClipRef> clips;
  return clips;
}
std::map<std::string, AnimatorControllerRef>& Controllers() {
  static std::map<std::string, AnimatorControllerRef> controllers;
  return controllers;
}

// The size test comes first because size() - 5 would wrap round for a shorter string.
bool EndsWithJson(const std::string& s) { return s.size() >= 5 && s.compare(s.size() - 5, 5, ".json") == 0; }

// Registered names and loaded files share one table: a file is kept under its path.
template <class T, class Parse>
std::shared_ptr<const T> Find(std::map<std::string, std::shared_ptr<const T>>& table, const std::string& name,
                              const char* what, Parse parse, std::string& error) {
  if (name.empty()) return error = std::string("no ") + what + " named", nullptr;
  if (auto it = table.find(name); it != table.end()) return it->second;
  const std::string file = AnimationLibrary::FileFor(name);
  // "walk" and the full path of its file lead to this same entry, so using both spellings reads
  // the file once.
  if (auto it = table.find(file); it != table.end()) return it->second;
  std::string text;
  if (!ReadTextFile(file, text, error)) {
    error = std::string("no ") + what + " named \"" + name + "\" (" + error + ")";
    return nullptr;
  }
  auto loaded = std::make_shared<T>();
  if (!parse(text, file, *loaded, error)) return nullptr;
  table[file] = loaded;
  return loaded;
}

}  // namespace

bool AnimationLibrary::RegisterClip(AnimationClipRef clip, std::string& error) {
  if (!clip || !clip->Validate(error)) {
    if (!clip) error = "no clip";
    return false;
  }
  // A second clip of the same name replaces the first for later lookups.
  Clips()[clip->name] = std::move(clip);
  return true;
}

bool AnimationLibrary::RegisterController(AnimatorControllerRef controller, std::string& error) {
  if (!controller || !controller->Validate(error)) {
    if (!controller) error = "no controller";
    return false;
  }
  Controllers()[controller->name] = std::move(controller);
  return true;
}

AnimationClipRef AnimationLibrary::FindClip(const std::string& nameOrPath, std::string& error) {
  return Find(Clips(), nameOrPath, "animation clip", ParseAnimationClip, error);
}

AnimatorControllerRef AnimationLibrary::FindController(const std::string& nameOrPath, std::string& error) {
  return Find(Controllers(), nameOrPath, "animator controller", ParseAnimatorController, error);
}

std::string AnimationLibrary::FileFor(const std::string& name) {
  if (EndsWithJson(name)) return name;
  return SceneManager::ContentRoot() + "/anim/" + name + ".json";
}

void AnimationLibrary::Clear() {
  Clips().clear();
  Controllers().clear();
}

}  // namespace lurk
