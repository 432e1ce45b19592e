#pragma once
// The GL the renderer draws with. On the desktop that is GL 3.3 core (or GLES 3.0) through
// epoxy's loader; in a browser it is WebGL 2, which the browser itself provides as GLES 3.0.
// The shaders keep to what both accept; GlShader picks the version line from the context.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
