#pragma once
// OpenGL ES 3.0 on the desktop (Mesa, through SDL's EGL context) and WebGL 2
// in the browser: the same API, one header.
#include <GLES3/gl3.h>
