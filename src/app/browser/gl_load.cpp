// gl_load.cpp — WebGL2's functions are linked in: every pointer is its function
// from the start, and the context is OpenGL ES 3.0.
#include "app/frontend/gl.h"

#include <SDL.h>

namespace cw::gl {

#define CW_GL_DEFINE(type, name) CW_GL_TYPE(type, name) name = &::gl##name;
CW_GL_FUNCTIONS(CW_GL_DEFINE)
#undef CW_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(std::string*) {
    gLoaded = true;
    return true;
}

bool loaded() { return gLoaded; }

ContextVersion contextVersion() { return {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0 (WebGL2)"}; }
const char* shaderHeader() { return "#version 300 es\n"; }

} // namespace cw::gl
