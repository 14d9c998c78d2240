// gl.cpp — run-time loading of the OpenGL entry points listed in gl.h.
#include "app/desktop/gl.h"

#include <SDL.h>

namespace cw::gl {

// Defines one function pointer per entry of CW_GL_FUNCTIONS, null at first, and fills them through
// SDL on request. load() needs a current GL context and walks the list in order, stopping at the
// first name it cannot get; loaded() tells whether the latest run reached the end.
#define CW_GL_DEFINE(type, name) type name = nullptr;
CW_GL_FUNCTIONS(CW_GL_DEFINE)
#undef CW_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(std::string* missing) {
    // Cleared first, so a failed reload reads as not loaded even though the pointers fetched
    // before the failure stay set.
    gLoaded = false;
// #name turns the entry into text that joins the prefix: Clear is looked up as "glClear".
#define CW_GL_LOAD(type, name)                                                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                             \
    if (!name) {                                                                                   \
        if (missing) *missing = "gl" #name;                                                        \
        return false;                                                                              \
    }
    CW_GL_FUNCTIONS(CW_GL_LOAD)
#undef CW_GL_LOAD
    gLoaded = true;
    return true;
}

bool loaded() { return gLoaded; }

const char* shaderHeader() { return "#version 330 core\n"; }

} // namespace cw::gl
