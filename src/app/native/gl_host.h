// gl_host.h — the desktop's OpenGL 3.3 core: entry points loaded at run time,
// each pointer of the type the GL headers give it.
#pragma once

#include <GL/glcorearb.h>

#define CW_GL_TYPE(type, name) type
