// A game controller through the menus: SDL's virtual controller through the real input path.
#include <gtest/gtest.h>

#include "game/core/tests/VirtualController.h"
#include "game/ui/tests/MenuFixture.h"

namespace lurk {
namespace {

class PadMenuTest : public MenuTest {
 protected:
  PadMenuTest() : MenuTest(true) {}
  void Press(SDL_GameControllerButton button) {
    pad.Press(button, [&] { Frames(1); });
    Run(0.4f);
  }
  VirtualController pad;
};

TEST_F(PadMenuTest, ThePadMovesTheFocusAPressesBGoesBackAndAControllerButtonRebinds) {
  prefs->SetInt("Played Times", 1);
  LoadMenu();
  Run(1);
  ASSERT_TRUE(pad.opened());
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // Multiplayer
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // Options
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Open("Options"));
  Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(Open("Options")) << "B is the screen's Back";
  EXPECT_TRUE(Open("Main Menu"));

  // In the controls screen: Run's controller button becomes the right shoulder. The focus starts
  // again on Play.
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(Open("Options"));
  Click("Canvas/Options/Controls Button");
  Run(0.4f);
  ASSERT_TRUE(Open("Controls"));
  Click("Canvas/Controls/Run/Pad");
  Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_NE(prefs->GetString("Key Bindings").find("Run=PadRightShoulder LeftShift;"), std::string::npos)
      << prefs->GetString("Key Bindings");
  Click("Canvas/Controls/Run/Pad");
  Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_NE(prefs->GetString("Key Bindings").find("Run=PadRightShoulder LeftShift;"), std::string::npos)
      << "B belongs to Crouch: refused";
  EXPECT_TRUE(Open("Controls")) << "and B, awaited as a button, did not go back";
}

}  // namespace
}  // namespace lurk
