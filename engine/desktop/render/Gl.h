// OpenGL 3.3 core entry points. The GL dispatch library exports every core
// function, so no loader is needed; a context must be current before any call.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
