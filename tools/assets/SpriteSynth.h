#pragma once
// The game's interface pictures, synthesised: "blood_overlay" (dark red at the edges of the
// screen, clear in the middle: the overlay of a wounded player), "crouch_down" and "crouch_up"
// (the crouch button's two arrows). Straight alpha.
#include <string>
#include <vector>

#include "tools/assets/TextureSynth.h"

namespace lurk::SpriteSynth {

std::vector<std::string> Names();
// False for an unknown name.
bool Generate(const std::string& name, TextureSynth::Rgba8& out);

}  // namespace lurk::SpriteSynth
