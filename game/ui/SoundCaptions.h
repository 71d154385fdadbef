#pragma once
// Captions for the sounds that matter to a player who cannot hear them: the monster's growls,
// roars and steps, the creature, doors, drawers, the fuse box, thunder. Each caption says
// where the sound comes from as the listener now faces ("[growl, behind you]", "[door
// creaks, left]") and stays a few seconds; a sound heard again renews its line. Shown only
// when the "Captions" setting is on, in a line band above the hints so they never cover them.
//
// Which clips have a caption is data (content/captions.json), so a level that brings new
// sounds brings their captions with it:
//   { "captions": [ { "clip": "monster_growl_*", "text": "caption_growl" }, ... ] }
// "clip" is a clip name, or a prefix ending in '*'; "text" a localisation key. A rule may also
// name the sounding object ("source", a name or a prefix ending in '*'): a level that gives an
// object a clip made for something else ({"source": "Lever*", "clip": "door_unlock", ...}) says
// what that object's sound is. Rules with a source come before those without.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioClip;
class AudioSource;
class Label;

struct CaptionRule {
  std::string clip;  // a name, or a prefix when `prefix`; empty with a source: any clip
  bool prefix = false;
  std::string source;  // the sounding object's name, or a prefix when `sourcePrefix`; empty: any
  bool sourcePrefix = false;
  std::string text;  // localisation key
};

class SoundCaptions : public Behaviour {
 public:
  static constexpr float CAPTION_SECONDS = 3;
  static constexpr int MAX_LINES = 3;
  // Within this angle of straight ahead a sound is "ahead", beyond 180 minus it "behind".
  static constexpr float AHEAD_DEGREES = 45;

  Handle<Label> lines;

  // The table's text; false with "file:line:column: what" (and `out` untouched) for a bad one.
  static bool ParseRules(const std::string& text, const std::string& fileName, std::vector<CaptionRule>& out,
                         std::string& error);
  // The localisation key of a clip's caption as `source` (the object's name) plays it, or empty.
  static std::string CaptionFor(const std::vector<CaptionRule>& rules, const std::string& clip,
                                const std::string& source = "");
  // "ahead", "behind", "left" or "right" as the keys caption_ahead and so on say them.
  static const char* DirectionKey(const glm::vec3& listenerPosition, const glm::vec3& listenerForward,
                                  const glm::vec3& soundPosition);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  struct Heard {
    std::string text;
    Handle<AudioSource> source;
    glm::vec3 position{0};
    bool placed = false;  // a 3D sound: it has a direction
    float until = 0;
  };
  void OnSound(const AudioSource& source, const AudioClip& clip);

  std::vector<CaptionRule> _rules;
  std::vector<Heard> _heard;  // oldest first
};

}  // namespace lurk
