// gl_load.cpp — the desktop's GL entry points, looked up through SDL when the
// context is made, and the context and shading language asked for.
#include "app/frontend/gl.h"

#include <SDL.h>

namespace cw::gl {

#define CW_GL_DEFINE(type, name) CW_GL_TYPE(type, name) name = nullptr;
CW_GL_FUNCTIONS(CW_GL_DEFINE)
#undef CW_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(std::string* missing) {
    gLoaded = false;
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

ContextVersion contextVersion() { return {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"}; }
const char* shaderHeader() { return "#version 330 core\n"; }

} // namespace cw::gl
