/*
 * Turns sounds into timed lines of text on a label. Awake loads the caption rules and registers a
 * play listener; OnSound looks up a rule for the sound and queues an entry in _heard; Update drops
 * expired entries and writes the rest, with their direction from the listener. Rules and entries
 * carry text keys, which are translated only when drawn.
 */
#include "game/ui/SoundCaptions.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "game/core/GameSettings.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

// Collects the rules in a local list and moves it out at the end, so `out` is untouched on
// failure. One bad entry refuses the whole text, with its line and column in `error`.
bool SoundCaptions::ParseRules(const std::string& text, const std::string& fileName, std::vector<CaptionRule>& out,
                               std::string& error) {
  JsonValue doc;
  JsonError je;
  const auto fail = [&](int line, int column, const std::string& what) {
    error = fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
    return false;
  };
  if (!ParseJson(text, doc, je)) return fail(je.line, je.column, je.message);
  const JsonValue* list = doc.Find("captions");
  if (!list || !list->IsArray()) return fail(doc.line, doc.column, "expected an object with a \"captions\" array");
  std::vector<CaptionRule> rules;
  for (const JsonValue& entry : list->items) {
    const JsonValue* clip = entry.Find("clip");
    const JsonValue* source = entry.Find("source");
    const JsonValue* key = entry.Find("text");
    const auto named = [](const JsonValue* v) { return v && v->IsString() && !v->string.empty(); };
    // Either of "clip" and "source" may be absent, but not both, and one that is present must be a
    // non-empty string. The calls to back() below depend on that.
    if ((clip && !named(clip)) || (source && !named(source)) || (!clip && !source) || !named(key))
      return fail(entry.line, entry.column, "a caption needs a \"clip\" name (or a \"source\") and a \"text\" key");
    CaptionRule rule;
    if (clip) {
      // A trailing star marks a prefix: "door*" is kept as "door" with the flag set. A lone "*"
      // leaves an empty prefix, which fits every clip name.
      rule.prefix = clip->string.back() == '*';
      rule.clip = rule.prefix ? clip->string.substr(0, clip->string.size() - 1) : clip->string;
    }
    if (source) {
      rule.sourcePrefix = source->string.back() == '*';
      rule.source = rule.sourcePrefix ? source->string.substr(0, source->string.size() - 1) : source->string;
    }
    rule.text = key->string;
    rules.push_back(std::move(rule));
  }
  out = std::move(rules);
  return true;
}

namespace {
bool CaptionNameMatches(const std::string& name, const std::string& pattern, bool prefix) {
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test: "door_open" fits the prefix "door".
  return prefix ? name.rfind(pattern, 0) == 0 : name == pattern;
}
}  // namespace

std::string SoundCaptions::CaptionFor(const std::vector<CaptionRule>& rules, const std::string& clip,
                                      const std::string& source) {
  // Rules that name a source are tried first, then those with only a clip, so a source rule wins
  // wherever it is listed. Within a pass the first match wins, so an exact name has to be listed
  // before a prefix that covers it.
  for (const bool bySource : {true, false})
    for (const CaptionRule& rule : rules) {
      if (rule.source.empty() == bySource) continue;
      if (bySource && !CaptionNameMatches(source, rule.source, rule.sourcePrefix)) continue;
      // A source rule that also names a clip needs both to match; one without a clip takes any
      // sound of that source.
      if ((!rule.clip.empty() || !bySource) && !CaptionNameMatches(clip, rule.clip, rule.prefix)) continue;
      return rule.text;
    }
  // Empty means no caption, and OnSound then drops the sound.
  return "";
}

const char* SoundCaptions::DirectionKey(const glm::vec3& listenerPosition, const glm::vec3& listenerForward,
                                        const glm::vec3& soundPosition) {
  // Only x and z count, so a sound straight overhead has no direction and is reported as ahead.
  const glm::vec2 to(soundPosition.x - listenerPosition.x, soundPosition.z - listenerPosition.z);
  const glm::vec2 forward(listenerForward.x, listenerForward.z);
  // Without a usable length the angle means nothing: the sound is at the listener, or the listener
  // looks straight up or down.
  if (glm::length(to) < 1e-3f || glm::length(forward) < 1e-3f) return "caption_ahead";
  // x right, z forward: the sound's angle from straight ahead, positive to the right.
  const float degrees = glm::degrees(std::atan2(forward.y * to.x - forward.x * to.y, glm::dot(forward, to)));
  if (std::fabs(degrees) <= AHEAD_DEGREES) return "caption_ahead";
  if (std::fabs(degrees) >= 180 - AHEAD_DEGREES) return "caption_behind";
  return degrees > 0 ? "caption_right" : "caption_left";
}

void SoundCaptions::Awake() {
  const std::string file = SceneManager::ContentRoot() + "/captions.json";
  std::ifstream in(file);
  // A file that can't be opened is passed over silently and leaves the rules as they were; one
  // that doesn't parse is logged.
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseRules(text.str(), file, _rules, error)) Log::Error("captions refused: " + error);
  }
  // The listener holds a handle instead of `this` and checks it at each sound.
  const Handle<SoundCaptions> self(this);
  AudioSource::SetPlayListener([self](const AudioSource& source, const AudioClip& clip) {
    if (SoundCaptions* me = self.Get()) me->OnSound(source, clip);
  });
}

void SoundCaptions::OnDestroy() { AudioSource::SetPlayListener(nullptr); }

void SoundCaptions::OnSound(const AudioSource& source, const AudioClip& clip) {
  const std::string key = CaptionFor(_rules, clip.name(), source.gameObject().name);
  if (key.empty()) return;
  const Handle<AudioSource> from(const_cast<AudioSource*>(&source));
  // A repeat from the same source replaces its earlier line, moving it to the end with fresh time.
  // The same caption from another source keeps its own line.
  for (auto it = _heard.begin(); it != _heard.end(); ++it)
    if (it->text == key && it->source.Get() == &source) {
      _heard.erase(it);
      break;
    }
  Heard heard;
  heard.text = key;
  heard.source = from;
  heard.position = source.transform().position();
  // A sound with no spatial blend has no place in the world, so its line names no direction.
  heard.placed = source.spatialBlend > 0;
  heard.until = Time::time() + CAPTION_SECONDS;
  _heard.push_back(std::move(heard));
  // The front entry is the one heard longest ago. Each call adds one entry at most, so removing
  // one is enough to hold the limit.
  if (_heard.size() > static_cast<std::size_t>(MAX_LINES)) _heard.erase(_heard.begin());
}

void SoundCaptions::Update() {
  const float now = Time::time();
  // Runs before the label and settings checks, so entries expire even while captions are off and
  // old lines don't appear when they are switched on.
  for (auto it = _heard.begin(); it != _heard.end();) it = it->until < now ? _heard.erase(it) : it + 1;
  Label* label = lines.Get();
  if (!label) return;
  const bool on = GameSettings::Instance && GameSettings::Instance->Captions();
  std::string text;
  if (on) {
    const AudioListener* listener = AudioListener::current();
    // Without a listener, directions are taken from the origin, facing along z.
    const glm::vec3 at = listener ? listener->transform().position() : glm::vec3(0);
    const glm::vec3 forward = listener ? listener->transform().rotation() * glm::vec3(0, 0, 1) : glm::vec3(0, 0, 1);
    for (Heard& heard : _heard) {
      // A moving source (the monster) is heard where it is now.
      if (const AudioSource* source = heard.source.Get()) heard.position = source->transform().position();
      if (!text.empty()) text += "\n";
      text += "[" + LocalizationManager::TextOrKey(heard.text);
      if (heard.placed) text += ", " + LocalizationManager::TextOrKey(DirectionKey(at, forward, heard.position));
      text += "]";
    }
  }
  // Written even when empty, which clears the label once the lines expire or captions are turned
  // off.
  label->text = text;
}

}  // namespace lurk
