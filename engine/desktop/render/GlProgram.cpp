/*
 * Turns a pair of GLSL sources into one linked GL program and looks up its uniforms by name. Build
 * settles from the vertex source whether the pair clips, sends both stages through the same text
 * rewrite and links them; Uniform then queries the id that leaves behind. The GL context must be
 * current throughout, including when a built program is destroyed.
 */
#include "engine/desktop/render/GlProgram.h"

#include <string_view>
#include <vector>

namespace engine::gl {
namespace {
// The shaders are written once for GLSL 3.30 core; OpenGL ES 3.0 takes the same text under
// its own version line, with the precision it requires stated. ES has no clip distances: the
// vertex shader hands its distance on and the fragment shader drops what lies below it.
std::string ForThisContext(const char* source, GLenum type, bool clips) {
#ifdef SKIFFS_GLES
  constexpr std::string_view kCore = "#version 330 core";
  std::string s(source);
  if (s.compare(0, kCore.size(), kCore) != 0) return s;
  std::string head =
      "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
  std::string body = s.substr(kCore.size());
  if (clips && type == GL_VERTEX_SHADER) {
    head += "out float vSkiffsClip;\n";
    // Ends because the new name does not contain the text searched for.
    for (size_t at; (at = body.find("gl_ClipDistance[0]")) != std::string::npos;)
      body.replace(at, std::string_view("gl_ClipDistance[0]").size(), "vSkiffsClip");
  } else if (clips) {
    head += "in float vSkiffsClip;\n";
    // Matched by exact text: a fragment shader whose main is spelled or spaced differently gets no
    // discard.
    if (size_t at = body.find("void main() {"); at != std::string::npos)
      body.insert(at + std::string_view("void main() {").size(), "\n  if (vSkiffsClip < 0.0) discard;");
  }
  return head + body;
#else
  (void)type;
  (void)clips;
  return source;
#endif
}

GLuint Compile(GLenum type, const char* source, bool clips, std::string* error) {
  GLuint s = glCreateShader(type);
  const std::string text = ForThisContext(source, type, clips);
  const char* chars = text.c_str();
  glShaderSource(s, 1, &chars, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The extra byte keeps the buffer non-empty and the text terminated even if the driver reports
    // a length of 0.
    std::vector<char> log(static_cast<size_t>(len) + 1);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* vs, const char* fs, std::string* error) {
  // Both stages need the same answer, since the fragment source never mentions the distance its
  // rewritten form reads.
  const bool clips = std::string_view(vs).find("gl_ClipDistance") != std::string_view::npos;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, clips, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, clips, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Attached shaders are only flagged here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(id_);
    // Keeps the destructor from deleting the id again.
    id_ = 0;
    return false;
  }
  return true;
}

GLint Program::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // An unknown name is cached as -1 too, a location glUniform calls ignore.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine::gl
