#pragma once
// The GLSL sources of engine/render/shaders, built into the program at configure time.
#include <string>

namespace lurk::ShaderSources {

// The body of a shader file by its file name ("lit.frag"); null when there is none.
const char* Find(const std::string& fileName);

}  // namespace lurk::ShaderSources
