// gl_host.h — WebGL2 through OpenGL ES 3.0: its functions are linked in, so each
// pointer takes the function's own type.
#pragma once

#include <GLES3/gl3.h>

#define CW_GL_TYPE(type, name) decltype(&::gl##name)
