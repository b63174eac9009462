#pragma once
// OpenGL 3.3 core without a loader: Mesa's libGL exports the functions. Only the window's
// .cpp files include this.

#include <GL/gl.h>
#include <GL/glext.h>
