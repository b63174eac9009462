#pragma once
// llvmpipe, the software OpenGL, rasterises each frame on one thread per CPU the process may
// use, and its threads meet at a barrier after every frame's tiles. Woken together, they are
// often queued on one CPU while the other stands idle: on two CPUs a sixth of the time went
// that way. Each raster thread gets a CPU of its own instead.

#include <string>
#include <vector>

namespace sd::window {

// Gives raster thread i the i-th CPU of the process's set, when llvmpipe sized its threads to
// that set (one each); otherwise leaves them be. `renderer` is GL_RENDERER. Returns how many
// threads it placed.
int spread_raster_threads(const std::string& renderer);

// The CPUs a thread may run on (0 for this thread).
std::vector<int> cpus_of(int tid);

}  // namespace sd::window
