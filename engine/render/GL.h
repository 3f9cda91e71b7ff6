#pragma once

#ifdef __EMSCRIPTEN__
// The browser's WebGL 2 is OpenGL ES 3.0; every call the renderer makes exists there.
#define MEADOW_GLES 1
#include <GLES3/gl3.h>
#else
// OpenGL 3.3 core entry points, linked straight from the system's libGL.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
