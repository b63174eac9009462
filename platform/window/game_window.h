#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context, and each frame of the loop
// in it: window events as the frame's input, the world's frame, animation, sound, drawing
// (3D view, interface, ads placeholders), screenshots and the frame cap. The game stands
// still while the window is minimised or a full-screen ad covers it.

#include <memory>
#include <string>

namespace sd {

class World;

// The lowest internal resolution of the 3D view, as a share of the window's.
inline constexpr float kMinRenderScale = 0.5f;

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  int fps_cap = 60;  // frames a second at most; 0 for no cap
  bool sound = true;
  bool debug_draw = false;  // the debug overlay of gizmo shapes
  std::string title = "stuntdrive";
};

class GameWindow {
 public:
  enum class Failure { None, NoDisplay, NoOpenGL, Other };

  // nullptr on failure, with why and SDL's or GL's own words.
  static std::unique_ptr<GameWindow> open(const WindowOptions& options, Failure& why, std::string& detail);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Reads the key bindings from the world's assets and starts the sound; before the first frame.
  void attach(World& world);
  // One frame of the loop at real pace; returns the real seconds it covered (0 while minimised
  // or once closed). Behind a full-screen ad only the ad is drawn over the still game and takes
  // input; the game's frames resume when it closes.
  float frame(World& world);
  bool closed() const;
  // Whether the last frame() ran the game (not minimised, not closed, not behind an ad).
  bool ran_frame() const;
  // Whether the last frame() stood still behind a full-screen ad.
  bool covered_by_ad() const;
  // Draws the world as it stands now and writes it as a PNG; false (with the reason) when the
  // file cannot be written.
  bool screenshot(World& world, const std::string& file, std::string& error);
  // The 3D view's internal resolution as a share of the window's (0.5 to 1; the interface is
  // always drawn at the window's own).
  void set_render_scale(float scale);
  int width() const;   // of the drawing area, pixels
  int height() const;
  std::string audio_driver() const;

 private:
  GameWindow();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd
