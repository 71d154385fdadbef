#pragma once
// Reads WAV files into clips: PCM 8, 16, 24 or 32 bit integers or 32-bit floats, one or two
// channels (plain or extensible headers). A broken file is refused with the reason.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace lurk {

// `name` becomes the clip's name. On failure: nullptr and `error` says what is wrong.
std::shared_ptr<AudioClip> ParseWav(const std::vector<unsigned char>& bytes, std::string name,
                                    std::string& error);
// The clip is named after the file without directory and extension; errors start with the
// path.
std::shared_ptr<AudioClip> ReadWavFile(const std::string& path, std::string& error);

}  // namespace lurk
