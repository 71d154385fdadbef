/*
 * Turns the named figures into files held in memory: for each one the prefab, then its clips, then
 * the controllers built on those clips. Nothing is written to disk here.
 */
#include "tools/assets/FigureSynthContent.h"

#include <memory>

#include "tools/assets/FigureSynth.h"
#include "tools/assets/FigureSynthClips.h"
#include "tools/assets/FigureSynthJson.h"

namespace lurk {

std::vector<FigureFile> MakeFigureFiles(std::string& error) {
  std::vector<FigureFile> files;
  for (const std::string& name : FigureNames()) {
    const FigureDesign figure = MakeFigure(name);
    files.push_back({"prefabs/" + name + ".json", FigurePrefabJson(figure)});
    std::vector<AnimationClipRef> clips;
    for (AnimationClip& clip : MakeFigureClips(figure)) {
      std::string why;
      if (!clip.Validate(why)) error += clip.name + ": " + why + "\n";
      // The name and text must be taken before the next line moves the clip away. A clip that
      // failed its check is still added.
      files.push_back({"anim/" + clip.name + ".json", ClipJson(clip)});
      clips.push_back(std::make_shared<AnimationClip>(std::move(clip)));
    }
    for (const AnimatorController& controller : MakeFigureControllers(name, clips)) {
      std::string why;
      if (!controller.Validate(why)) error += controller.name + ": " + why + "\n";
      files.push_back({"anim/" + controller.name + ".json", ControllerJson(controller)});
    }
  }
  return files;
}

}  // namespace lurk
