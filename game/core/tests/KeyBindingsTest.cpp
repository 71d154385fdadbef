/*
 * Checks the table that links actions to keys, without an engine or scene: its text form, the
 * rules for rebinding and its transfer into the input system's axes and buttons. Set reports
 * through its result whether a key was accepted, already taken or reserved, and names the holder
 * in takenBy. Parse fills a table from text and refuses a faulty text as a whole.
 */
#include "game/core/KeyBindings.h"

#include <gtest/gtest.h>

namespace lurk {
namespace {

TEST(KeyBindingsTest, StoredKeysReadBackAndBadOnesAreRefusedWhole) {
  KeyBindings keys = KeyBindings::Defaults();
  int takenBy = -1;
  ASSERT_EQ(keys.Set(KeyBindings::FindAction("Forward"), KeyCode::I, takenBy), KeyBindings::Rebind::DONE);
  KeyBindings back;
  std::string error;
  ASSERT_TRUE(KeyBindings::Parse(keys.Format(), back, error)) << error;
  EXPECT_EQ(back.Format(), keys.Format());
  EXPECT_EQ(back.KeysOf(KeyBindings::FindAction("Forward")), std::vector<KeyCode>{KeyCode::I});

  // An action left out keeps its default keys (a table stored before that action existed).
  ASSERT_TRUE(KeyBindings::Parse("Run=R", back, error)) << error;
  EXPECT_EQ(back.KeysOf(KeyBindings::FindAction("Crouch")),
            (std::vector<KeyCode>{KeyCode::LeftControl, KeyCode::C, KeyCode::PadB}));

  // The last entry clashes although its text never mentions Crouch: an action left out keeps its
  // defaults, and C is one of Crouch's.
  const std::pair<const char*, const char*> bad[] = {
      {"Jump=Space", "names no action"},          {"Run=Nope", "is not a key"},
      {"Run=Escape", "is not a key"},             {"Run=", "has no key"},
      {"Run=R;Run=T", "is given twice"},          {"Run=C", "C is given to both Run and Crouch"},
  };
  for (const auto& [text, message] : bad) {
    // Starts as a copy of a changed table, so both a partial write and a reset to the defaults
    // would show up in the comparison.
    KeyBindings untouched = keys;
    EXPECT_FALSE(KeyBindings::Parse(text, untouched, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
    EXPECT_EQ(untouched.Format(), keys.Format());
  }
}

TEST(KeyBindingsTest, AKeyServesOneActionAndEscapeStaysWithTheMenus) {
  KeyBindings keys = KeyBindings::Defaults();
  const int run = KeyBindings::FindAction("Run");
  int takenBy = -1;
  EXPECT_EQ(keys.Set(run, KeyCode::C, takenBy), KeyBindings::Rebind::TAKEN);
  EXPECT_EQ(takenBy, KeyBindings::FindAction("Crouch"));
  EXPECT_EQ(keys.Set(run, KeyCode::Escape, takenBy), KeyBindings::Rebind::RESERVED);
  EXPECT_EQ(keys.KeysOf(run), (std::vector<KeyCode>{KeyCode::LeftShift, KeyCode::PadLeftStick}))
      << "a refused key changes nothing";
  EXPECT_EQ(keys.Set(run, KeyCode::LeftShift, takenBy), KeyBindings::Rebind::DONE) << "its own key again";
  // A new key leaves the controller's button, a new button the keyboard's key.
  ASSERT_EQ(keys.Set(run, KeyCode::R, takenBy), KeyBindings::Rebind::DONE);
  ASSERT_EQ(keys.Set(run, KeyCode::PadRightShoulder, takenBy), KeyBindings::Rebind::DONE);
  // The flag picks the device: false asks for the keyboard's key, true for the controller's
  // button.
  EXPECT_EQ(keys.FirstKey(run, false), KeyCode::R);
  EXPECT_EQ(keys.FirstKey(run, true), KeyCode::PadRightShoulder);
  EXPECT_EQ(keys.KeysOf(run).size(), 2u);

  // The input table follows the actions and keeps what they do not name.
  ASSERT_EQ(keys.Set(KeyBindings::FindAction("Left"), KeyCode::J, takenBy), KeyBindings::Rebind::DONE);
  const InputBindings table = keys.Apply(InputBindings::Defaults());
  const AxisBinding& horizontal = table.axes[static_cast<std::size_t>(table.FindAxis("Horizontal"))];
  // Rebinding Left touches just the negative side of the axis; the positive side keeps both of its
  // keys.
  EXPECT_EQ(horizontal.negative, std::vector<KeyCode>{KeyCode::J});
  EXPECT_EQ(horizontal.positive, (std::vector<KeyCode>{KeyCode::D, KeyCode::RightArrow}));
  EXPECT_EQ(table.buttons[static_cast<std::size_t>(table.FindButton("Cancel"))].keys,
            InputBindings::Defaults().buttons[static_cast<std::size_t>(table.FindButton("Cancel"))].keys);
}

}  // namespace
}  // namespace lurk
