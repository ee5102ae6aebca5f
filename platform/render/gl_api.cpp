/*
 * Fills the GlApi table by expanding the function list into one lookup per entry point.
 */
#include "platform/render/gl_api.h"

namespace tw {

bool GlApi::Load(const std::function<void*(const char*)>& loader, std::string& missing) {
  if (!loader) {
    missing = "(no loader)";
    return false;
  }
  bool ok = true;
#define TW_GL_LOAD(type, name)                       \
  name = reinterpret_cast<type>(loader("gl" #name)); \
  if (!name && ok) {                                 \
    missing = "gl" #name;                            \
    ok = false;                                      \
  }
  // A miss does not stop the lookups; ok guards missing, so the first absent name stays.
  TW_GL_FUNCTIONS(TW_GL_LOAD)
#undef TW_GL_LOAD
  return ok;
}

}  // namespace tw
