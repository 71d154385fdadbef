#pragma once
// One linked GLSL program, compiled for desktop GL 3.3 or GLES 3.0 from the same sources.
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace lurk {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // `parts` are shader file names joined in order after the version line (a shared block
  // first, then the stage's own file). False with the compiler's log in `error`.
  bool Build(const std::vector<std::string>& vertexParts, const std::vector<std::string>& fragmentParts,
             bool gles, std::string& error);
  GLuint id() const { return _id; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }
  void BindBlock(const char* blockName, GLuint bindingPoint) const;

 private:
  GLuint _id = 0;
};

}  // namespace lurk
