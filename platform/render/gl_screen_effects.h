#pragma once
// The GL renderer's full-screen effects: one small program per effect kind, made on first use,
// drawn as one screen-covering triangle that multiplies the picture below it by the colour the
// effect's fragment program answers. Darkening, fading and tinting need nothing more, and a
// multiply keeps the pass to one draw with no copy of the frame, which matters on phones.
// Internal to the GL renderer (it sees the GL headers); call only with its context current.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_api.h"
#include "platform/render/screen_effect.h"

namespace tw {

class GlScreenEffects {
 public:
  /// Builds a program from a vertex and a fragment body (the renderer adds its dialect's
  /// preamble); false with a one-line reason when it does not compile or link.
  using Compiler = std::function<bool(GLuint& program, const char* vertex, const char* fragment, std::string& error)>;

  GlScreenEffects(const GlApi& gl, Compiler compile) : gl_(gl), compile_(std::move(compile)) {}
  ~GlScreenEffects();
  GlScreenEffects(const GlScreenEffects&) = delete;
  GlScreenEffects& operator=(const GlScreenEffects&) = delete;

  /// Draws `effect` over the bound framebuffer of `width` x `height` pixels; false (and, once per
  /// kind, a log line) when its kind is unknown or its program failed, leaving the picture as is.
  /// Leaves blending, depth testing, culling and scissoring off.
  bool Draw(const ScreenEffect& effect, int width, int height);

 private:
  struct Parameter {
    std::string name;
    float fallback;
    GLint location;
  };
  struct Program {
    GLuint id = 0;
    bool failed = false;
    GLint screenSize = -1;
    std::vector<Parameter> parameters;
  };
  Program& ProgramFor(const std::string& kind);

  const GlApi& gl_;
  Compiler compile_;
  GLuint emptyVao_ = 0;  // core profiles draw only with a vertex array bound, even an empty one
  std::unordered_map<std::string, Program> programs_;
};

}  // namespace tw
