// gl.cpp — run-time loading of the OpenGL entry points listed in gl.h.
#include "app/frontend/gl.h"

#include <SDL.h>

namespace cw::gl {

#ifdef __EMSCRIPTEN__
// Expands one list of entry points into the pointers' definitions and, inside load(), into their
// look-ups, so an added function gets both. In the browser each pointer is bound to its linked
// function where it is defined and load() only sets the flag; elsewhere the pointers start null
// and are filled by name.
#define CW_GL_DEFINE(type, name) CW_GL_TYPE(type, name) name = &::gl##name;
#else
#define CW_GL_DEFINE(type, name) CW_GL_TYPE(type, name) name = nullptr;
#endif
CW_GL_FUNCTIONS(CW_GL_DEFINE)
#undef CW_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(std::string* missing) {
#ifdef __EMSCRIPTEN__
    (void)missing;
    gLoaded = true;
    return true;
#else
    // Cleared first, so a failed reload leaves loaded() false even after an earlier success.
    gLoaded = false;
#define CW_GL_LOAD(type, name)                                                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                             \
    if (!name) {                                                                                   \
        if (missing) *missing = "gl" #name;                                                        \
        return false;                                                                              \
    }
    // Stops at the first name not found; pointers later in the list keep what they held.
    CW_GL_FUNCTIONS(CW_GL_LOAD)
#undef CW_GL_LOAD
    gLoaded = true;
    return true;
#endif
}

bool loaded() { return gLoaded; }

#ifdef __EMSCRIPTEN__
ContextVersion contextVersion() { return {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0 (WebGL2)"}; }
const char* shaderHeader() { return "#version 300 es\n"; }
#else
ContextVersion contextVersion() { return {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"}; }
const char* shaderHeader() { return "#version 330 core\n"; }
#endif

} // namespace cw::gl
