#pragma once
// Where clips and controllers come from: registered in code under their names (generated
// figures register theirs), or read once from a file. A name ending in ".json" is a path;
// any other unregistered name stands for <content>/anim/<name>.json.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace lurk {

class AnimationLibrary {
 public:
  // Refused (false with a reason) when the clip or controller does not validate.
  static bool RegisterClip(AnimationClipRef clip, std::string& error);
  static bool RegisterController(AnimatorControllerRef controller, std::string& error);

  // Null with the reason (file:line:column for a bad file) when it cannot be had. A failed
  // file is not remembered, so a fixed file loads on the next try.
  static AnimationClipRef FindClip(const std::string& nameOrPath, std::string& error);
  static AnimatorControllerRef FindController(const std::string& nameOrPath, std::string& error);

  static std::string FileFor(const std::string& name);
  static void Clear();
};

}  // namespace lurk
