/*
 * Reads its text once in Awake and queues the label again every frame, since an immediate-mode
 * label lasts only for the frame that asked for it.
 */
#include "game/ui/GUILabelFromText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace lurk {

void GUILabelFromText::Awake() {
  const std::string where = "\"" + gameObject().name + "\": GUILabelFromText";
  if (textFile.empty()) {
    Log::Error(where + " has no text file");
    return;
  }
  std::string error;
  _loaded = ReadTextFile(SceneManager::ContentRoot() + "/" + textFile, _text, error);
  if (!_loaded) {
    // Keeps text() empty after a failed read, whatever the reader left behind.
    _text.clear();
    Log::Error(where + ": " + error);
  }
}

void GUILabelFromText::LateUpdate() {
  if (!_loaded) return;
  if (UiSystem* ui = UiSystem::Current()) ui->ImmediateLabel(_text, position, textBackground, MARGIN);
}

}  // namespace lurk
