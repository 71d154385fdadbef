/*
 * Builds a GLSL program from named source parts. Build compiles both stages through Compile, links
 * them, and replaces the held program only once linking succeeds, so a failed rebuild leaves the
 * old one usable. These calls, and the destructor, need the GL context to be current.
 */
#include "engine/render/gl/GlProgram.h"

#include "engine/render/gl/ShaderSources.h"

namespace lurk {
namespace {

// The version line must open the source, so this goes before every part. GLES fragment shaders
// have no default precision for float or sampler2DShadow, hence the explicit ones.
std::string Header(bool gles) {
  if (gles) {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  }
  return "#version 330 core\n";
}

// The compiler's or linker's log of a shader or a program, read with the matching pair of calls.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  // At least one character, so the buffer is never empty even when the driver reports no log.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  getLog(object, length, nullptr, log.data());
  return log;
}

GLuint Compile(GLenum stage, const std::vector<std::string>& parts, bool gles, std::string& error) {
  std::string source = Header(gles);
  std::string names;
  for (const std::string& part : parts) {
    const char* text = ShaderSources::Find(part);
    if (text == nullptr) {
      error = "missing shader source " + part;
      return 0;
    }
    // Restarts line numbering for each part, so the log's numbers match that part's own text. The
    // directive needs a line of its own, so every part followed by another must end in a newline.
    source += "#line 1\n";
    source += text;
    names += (names.empty() ? "" : " + ") + part;
  }
  GLuint shader = glCreateShader(stage);
  const char* src = source.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    error = names + ": " + InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (_id != 0) glDeleteProgram(_id);
}

// Both lists need at least one part, since the link error names the last of each.
bool GlProgram::Build(const std::vector<std::string>& vertexParts, const std::vector<std::string>& fragmentParts,
                      bool gles, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexParts, gles, error);
  if (vs == 0) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentParts, gles, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    error = "link " + vertexParts.back() + " + " + fragmentParts.back() + ": " +
            InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return false;
  }
  // A rebuilt program has a new id, so uniform locations and block bindings taken from the old one
  // must be set up again.
  if (_id != 0) glDeleteProgram(_id);
  _id = program;
  return true;
}

void GlProgram::BindBlock(const char* blockName, GLuint bindingPoint) const {
  GLuint index = glGetUniformBlockIndex(_id, blockName);
  // A block the program lacks, or that the linker dropped as unused, is skipped silently.
  if (index != GL_INVALID_INDEX) glUniformBlockBinding(_id, index, bindingPoint);
}

}  // namespace lurk
