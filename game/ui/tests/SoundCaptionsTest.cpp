/*
 * Checks how playing sounds become caption lines. The rule tests call static functions without a
 * scene: they parse JSON into a rule list, look clips up in it and turn positions into direction
 * keys. The fixture tests build a live listener, label and caption component, play silent clips at
 * chosen places and read the label once a frame has run. Build must come first there, since it
 * creates the settings and label they use.
 */
#include "game/ui/SoundCaptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Label.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {
namespace {

TEST(SoundCaptionsRules, ClipsByNameOrPrefixAndBadTablesRefusedWithTheirPlace) {
  std::vector<CaptionRule> rules;
  std::string error;
  ASSERT_TRUE(SoundCaptions::ParseRules(
      R"({"captions": [{"clip": "monster_growl_*", "text": "caption_growl"}, {"clip": "thunder", "text": "caption_thunder"}]})",
      "c.json", rules, error))
      << error;
  // The '*' stands for the rest of the name, so one rule covers every numbered growl; a clip
  // without a rule gives an empty key.
  EXPECT_EQ(SoundCaptions::CaptionFor(rules, "monster_growl_3"), "caption_growl");
  EXPECT_EQ(SoundCaptions::CaptionFor(rules, "thunder"), "caption_thunder");
  EXPECT_EQ(SoundCaptions::CaptionFor(rules, "thunder_far"), "") << "a name without '*' is exact";
  EXPECT_EQ(SoundCaptions::CaptionFor(rules, "footstep_tile_0"), "");
  const std::pair<const char*, const char*> bad[] = {
      {"{", "c.json:1:"},
      {R"({"sounds": []})", "c.json:1:1: expected an object with a \"captions\" array"},
      {"{\"captions\": [\n {\"clip\": \"thunder\"}]}", "c.json:2:2: a caption needs"},
      {R"({"captions": [{"text": "caption_thunder"}]})", "c.json:1:15: a caption needs"},
      {R"({"captions": [{"source": "", "text": "caption_thunder"}]})", "c.json:1:15: a caption needs"},
  };
  for (const auto& [text, message] : bad) {
    std::vector<CaptionRule> kept = rules;
    EXPECT_FALSE(SoundCaptions::ParseRules(text, "c.json", kept, error)) << text;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    EXPECT_EQ(kept.size(), 2u) << "a refused table changes nothing";
  }
}

// An object that borrows a clip made for something else is captioned as itself, whichever order
// the rules come in; the checked-in table's words are in every language.
TEST(SoundCaptionsRules, ASourceRuleNamesWhatAnObjectsBorrowedClipIs) {
  std::vector<CaptionRule> rules;
  std::string error;
  ASSERT_TRUE(SoundCaptions::ParseRules(R"({"captions": [
      {"clip": "door_unlock", "text": "caption_door_unlocks"},
      {"source": "Lever*", "clip": "door_unlock", "text": "caption_lever_clunks"},
      {"source": "Radio", "text": "caption_radio"}]})",
                                        "c.json", rules, error))
      << error;
  struct Case {
    const char *clip, *source, *key;
  };
  // "Lever 2" with door_unlock fits the first two rules, and the one naming a source wins although
  // it comes later. With drawer_open the lever rule fails on its clip, while the radio rule names
  // no clip and takes any.
  const Case cases[] = {
      {"door_unlock", "Office Door", "caption_door_unlocks"}, {"door_unlock", "Lever 2", "caption_lever_clunks"},
      {"drawer_open", "Lever 2", ""},                          {"hum", "Radio", "caption_radio"},
      {"hum", "Radio Mast", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundCaptions::CaptionFor(rules, c.clip, c.source), c.key) << c.source;

  std::ifstream in("content/captions.json");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(SoundCaptions::ParseRules(text.str(), "content/captions.json", rules, error)) << error;
  EXPECT_EQ(SoundCaptions::CaptionFor(rules, "lever_clunk", "Lever 1"), "caption_lever_clunks");
  EXPECT_EQ(SoundCaptions::CaptionFor(rules, "saw_rasp", "Cut Button"), "caption_saw_rasps");
  for (const char* code : {"en", "fr", "de", "it", "pt", "ru", "es", "zh"}) {
    // A fresh table per language, so a key found in one cannot hide its absence from another.
    std::map<std::string, std::string> table;
    ASSERT_TRUE(LocalizationManager::LoadTable(LocalizationManager::TableFile(code), table, error)) << error;
    for (const CaptionRule& rule : rules) EXPECT_TRUE(table.count(rule.text)) << code << " lacks " << rule.text;
  }
}

TEST(SoundCaptionsRules, DirectionAsTheListenerFaces) {
  struct Case {
    glm::vec3 forward, sound;
    const char* key;
  };
  // Facing +z, +x is to the right; facing +x, +z is to the left. Height does not count in the
  // fourth case. In the last, atan(3 / 3.2) is about 43 degrees off forward, so the sound is still
  // ahead.
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 5}, "caption_ahead"},   {{0, 0, 1}, {0, 0, -5}, "caption_behind"},
      {{0, 0, 1}, {5, 0, 1}, "caption_right"},   {{0, 0, 1}, {-5, 3, 0}, "caption_left"},
      {{1, 0, 0}, {0, 0, 5}, "caption_left"},    {{1, 0, 0}, {-4, 0, 1}, "caption_behind"},
      {{0, 0, 1}, {3, 0, 3.2f}, "caption_ahead"},  // just within 45 degrees
  };
  for (const Case& c : cases) EXPECT_STREQ(SoundCaptions::DirectionKey({0, 0, 0}, c.forward, c.sound), c.key) << c.key;
}

class SoundCaptionsTest : public GameTest {
 protected:
  void Build(SystemLanguage language) {
    DeviceInfo::Current().SetLanguage(language);
    settings = MakeSettings();
    Make<LocalizationManager>("Localization");
    GameObject* ears = scene().CreateObject("Listener");
    listener = ears->AddComponent<AudioListener>();
    GameObject* panel = scene().CreateObject("Captions");
    // The panel stays inactive until the caption component has its label, so it never runs half
    // wired. The language is set earlier still, before the localization manager exists.
    panel->SetActive(false);
    captions = panel->AddComponent<SoundCaptions>();
    lines = panel->AddComponent<Label>();
    captions->lines = lines;
    panel->SetActive(true);
  }
  AudioSource* Source(const std::string& clip, const glm::vec3& at) {
    GameObject* o = scene().CreateObject(clip);
    o->transform().SetPosition(at);
    auto* source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    std::string error;
    // All samples are zero: a caption depends on the clip's name and on its being played, not on
    // loudness.
    source->clip = AudioClip::FromFloats(clip, 1, 8000, std::vector<float>(8000, 0.0f), error);
    return source;
  }

  GameSettings* settings = nullptr;
  AudioListener* listener = nullptr;
  SoundCaptions* captions = nullptr;
  Label* lines = nullptr;
};

TEST_F(SoundCaptionsTest, TheRightSoundsWithTheirDirectionAsTheListenerTurnsOnlyWhenSwitchedOn) {
  Build(SystemLanguage::English);
  AudioSource* growl = Source("monster_growl_1", {0, 0, -4});
  AudioSource* door = Source("door_creak_0", {-3, 0, 0.5f});
  AudioSource* steps = Source("footstep_tile_0", {0, 0, 1});
  growl->Play();
  steps->Play();
  Frames(1);
  EXPECT_EQ(lines->text, "") << "captions are off by default";
  // The growl started while captions were off, yet gets its line without being played again.
  settings->SetCaptions(true);
  Frames(1);
  EXPECT_EQ(lines->text, "[growl, behind you]") << "the player's own steps have none";
  door->Play();
  Frames(1);
  EXPECT_EQ(lines->text, "[growl, behind you]\n[door creaks, left]");
  // Half a turn about the vertical axis swaps ahead with behind and left with right; lines already
  // shown must follow without a new Play.
  listener->transform().SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  Frames(1);
  EXPECT_EQ(lines->text, "[growl, ahead]\n[door creaks, right]");
  growl->Play();
  Frames(1);
  EXPECT_EQ(lines->text, "[door creaks, right]\n[growl, ahead]") << "heard again: one line, renewed";
  Run(SoundCaptions::CAPTION_SECONDS + 0.1f);
  EXPECT_EQ(lines->text, "");
}

TEST_F(SoundCaptionsTest, CaptionsSpeakThePlayersLanguage) {
  Build(SystemLanguage::ChineseSimplified);
  settings->SetCaptions(true);
  Source("monster_growl_0", {0, 0, -4})->Play();
  Frames(1);
  EXPECT_EQ(lines->text, "[低吼, 在你身后]");
}

}  // namespace
}  // namespace lurk
