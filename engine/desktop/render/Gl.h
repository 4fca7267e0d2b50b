// OpenGL 3.3 core entry points, or OpenGL ES 3.0 (WebGL2) where the build sets SKIFFS_GLES.
// The GL dispatch library exports every core function, so no loader is needed; a context
// must be current before any call.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef SKIFFS_GLES
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif
