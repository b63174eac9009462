#pragma once
// The 3D view drawn at a lower internal resolution and stretched onto the window: fewer pixels
// for a software rasteriser to shade on a weak machine, while the interface is drawn over it at
// the window's own resolution.

namespace sd::window {

class ScaledTarget {
 public:
  ScaledTarget() = default;
  ~ScaledTarget();
  ScaledTarget(const ScaledTarget&) = delete;
  ScaledTarget& operator=(const ScaledTarget&) = delete;

  // Binds a framebuffer of `width` x `height` pixels (made or remade as the size asks); false
  // when the driver cannot make one, and the caller draws at full size.
  bool bind(int width, int height);
  // Stretches what was drawn onto the window's framebuffer of `width` x `height`, smoothly.
  void present(int width, int height) const;

 private:
  void release();
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool broken_ = false;
};

}  // namespace sd::window
