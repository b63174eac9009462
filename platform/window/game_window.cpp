#include "platform/window/game_window.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/core/world.h"
#include "platform/window/ad_display.h"
#include "platform/window/animation_player.h"
#include "platform/window/audio_device.h"
#include "platform/window/audio_mixer.h"
#include "platform/window/detail/gl_api.h"
#include "platform/window/detail/sdl_input.h"
#include "platform/window/input_router.h"
#include "platform/window/layout_check.h"
#include "platform/window/png_file.h"
#include "platform/window/raster_threads.h"
#include "platform/window/renderer.h"
#include "platform/window/sdk_ad_display.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/ui_layout.h"

namespace sd {

using Clock = std::chrono::steady_clock;

namespace {

struct SdlSession {
  bool up = false;
  ~SdlSession() {
    if (up) SDL_Quit();
  }
};

struct WindowAndContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~WindowAndContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }
};

// A video driver for a display the environment names. SDL on its own would go on to drivers
// that need no display, and the game would play on where nobody can see it: those are for a
// user who names one in SDL_VIDEODRIVER.
struct DisplayDriver {
  const char* driver;
  const char* variable;
  const char* server;
};
constexpr DisplayDriver kDisplayDrivers[] = {{"x11", "DISPLAY", "X server"}, {"wayland", "WAYLAND_DISPLAY", "Wayland compositor"}};

const char* set_variable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Starts SDL's video on the user's driver, else on the first display that answers; false
// with the reasons otherwise.
bool start_video(std::string& detail) {
  if (set_variable("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    detail = SDL_GetError();
    return false;
  }
  detail.clear();
  for (const DisplayDriver& d : kDisplayDrivers) {
    const char* display = set_variable(d.variable);
    if (!display) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, d.driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!detail.empty()) detail += "; ";
    detail += std::string("no ") + d.server + " answers at " + d.variable + "=" + display;
  }
  if (detail.empty()) detail = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

}  // namespace

// Members end in reverse order: everything that uses GL or SDL before the context and SDL.
struct GameWindow::Impl {
  WindowOptions options;
  SdlSession sdl;
  WindowAndContext gl;
  SDL_Window*& window = gl.window;
  std::unique_ptr<window::Renderer> renderer;
  std::unique_ptr<window::UiDrawer> ui;
  std::unique_ptr<window::TextMeasure> measure;  // made for the first screenshot
  window::SdlInput sdl_input;
  window::InputRouter router;
  window::AudioMixer mixer;
  window::AudioDevice audio;
  window::AnimationPlayer animation;
  SdkAdDisplay sdk_ads;
  std::vector<window::InputEvent> events;
  Clock::time_point last{};
  bool closed = false;
  bool ran = false;
  bool covered = false;
  bool sound_started = false;
  GLsync in_flight = nullptr;  // the fence of the frame last handed to GL
  int windowed_w = 0, windowed_h = 0;  // the window's size before it went full screen

  ~Impl() {
    if (in_flight) glDeleteSync(in_flight);
  }

  void drawable(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

  bool minimised() const { return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0; }

  // A world system that draws its own ads, else the ads stand-in.
  AdDisplay* ad_display(World& world) {
    if (AdDisplay* own = find_ad_display(world)) return own;
    sdk_ads.attach(world.system<ads::AdsSdk>());
    if (!sdk_ads.attached()) return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const float k = window::ui_scale(static_cast<float>(w), static_cast<float>(h));
    if (k > 0) sdk_ads.set_screen(static_cast<float>(w) / k, static_cast<float>(h) / k);
    return &sdk_ads;
  }

  void window_event(World& world, const SDL_Event& e) {
    if (e.type == SDL_QUIT) closed = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) router.release_all(world);
  }

  void input_phase(World& world) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    AdDisplay* shown_ads = ad_display(world);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      window_event(world, e);
      events.clear();
      sdl_input.translate(e, static_cast<float>(w), static_cast<float>(h), events);
      for (const auto& ev : events) router.handle(world, ev, static_cast<float>(w), static_cast<float>(h), shown_ads);
    }
    router.refresh(world);
    for (const std::string& r : router.take_window_requests())
      if (r == "fullscreen") toggle_fullscreen();
  }

  // Back in its window it takes the size it had: without a window manager nobody else does.
  void toggle_fullscreen() {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      SDL_GetWindowSize(window, &windowed_w, &windowed_h);
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    SDL_SetWindowFullscreen(window, 0);
    if (windowed_w > 0 && windowed_h > 0) SDL_SetWindowSize(window, windowed_w, windowed_h);
  }

  bool ad_covers(World& world) {
    AdDisplay* ads = ad_display(world);
    return ads && !ads->full_screen_ad().empty();
  }

  // A full-screen ad has the foreground: the game's frame stands still, as an app in the
  // background does. Only the ad takes input, and the ads' own callbacks (its close) arrive.
  void covered_frame(World& world) {
    audio.pause(true);
    input_phase(world);
    for (const auto& sys : world.systems())
      if (dynamic_cast<AdDisplay*>(sys.get()) || dynamic_cast<ads::AdsSdk*>(sys.get())) sys->end_of_frame();
    draw(world);
  }

  // A screenshot also says, one console line each, what on it is drawn over something else.
  void check_layout(World& world) {
    if (!measure) measure = std::make_unique<window::TextMeasure>();
    int w = 0, h = 0;
    drawable(w, h);
    const window::UiLayout layout = window::layout_ui(world, static_cast<float>(w), static_cast<float>(h));
    AdDisplay* ads = ad_display(world);
    const auto faults = window::layout_faults(layout, ads ? ads->shown_banners() : std::vector<AdPlaceholder>{}, *measure);
    for (const std::string& f : faults) world.console().warn("layout: " + f);
  }

  void render(World& world) {
    int w = 0, h = 0;
    drawable(w, h);
    const window::UiLayout layout = window::layout_ui(world, static_cast<float>(w), static_cast<float>(h));
    renderer->draw(world, w, h, ui->opaque_boxes(world, layout, renderer->textures(), router));
    ui->draw(world, layout, renderer->textures(), router, ad_display(world));
  }

  bool capture(const std::string& file, std::string& error) {
    int w = 0, h = 0;
    drawable(w, h);
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::vector<std::uint8_t> rows(img.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
      std::copy_n(&rows[static_cast<std::size_t>(h - 1 - y) * stride], stride, &img.pixels[static_cast<std::size_t>(y) * stride]);
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return write_png(file, img, error);
  }

  void draw(World& world) {
    render(world);
    SDL_GL_SwapWindow(window);
    // The offscreen driver's swap neither flushes nor waits: without a bound, a software
    // rasteriser queues frame after frame, each holding its drawing data. At most one frame
    // stays in flight while the next is prepared.
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (in_flight) {
      glClientWaitSync(in_flight, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
      glDeleteSync(in_flight);
    }
    in_flight = done;
  }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, Failure& why, std::string& detail) {
  std::unique_ptr<GameWindow> gw(new GameWindow());
  Impl& s = *gw->impl_;
  s.options = o;
  why = Failure::None;
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    why = Failure::Other;
    detail = SDL_GetError();
    return nullptr;
  }
  s.sdl.up = true;
  if (!start_video(detail)) {
    why = Failure::NoDisplay;
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!s.window) {
    why = Failure::NoOpenGL;
    detail = SDL_GetError();
    return nullptr;
  }
  s.gl.context = SDL_GL_CreateContext(s.window);
  if (!s.gl.context) {
    why = Failure::NoOpenGL;
    detail = SDL_GetError();
    return nullptr;
  }
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) window::spread_raster_threads(name);
  // Our own cap paces the frames; vsync only where a cap is wanted at all.
  if (o.fps_cap == 0 || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(o.fps_cap == 0 ? 0 : 1);
  s.renderer = std::make_unique<window::Renderer>();
  s.ui = std::make_unique<window::UiDrawer>();
  if (!s.renderer->init(detail) || !s.ui->init(detail)) {
    why = Failure::NoOpenGL;
    return nullptr;
  }
  s.renderer->set_glyphs(s.ui.get());
  s.renderer->set_debug_draw(o.debug_draw);
  s.last = Clock::now();
  return gw;
}

void GameWindow::attach(World& world) {
  Impl& s = *impl_;
  if (const Asset* a = world.assets().find("input", "bindings")) {
    std::vector<std::string> errors;
    auto b = window::read_bindings(*a, errors);
    for (const auto& e : errors) world.console().warn(e);
    s.router.set_bindings(std::move(b));
  }
  if (s.options.sound && !s.sound_started) {
    s.sound_started = true;
    if (auto note = s.audio.open(s.mixer.rate()); !note.empty()) world.console().warn(note);
  }
  s.last = Clock::now();
}

float GameWindow::frame(World& world) {
  Impl& s = *impl_;
  s.ran = false;
  s.covered = false;
  if (s.closed) return 0;
  if (s.minimised()) {
    s.audio.pause(true);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) s.window_event(world, e);
    s.last = Clock::now();
    return 0;
  }
  const Clock::time_point start = Clock::now();
  const float real = std::chrono::duration<float>(start - s.last).count();
  s.last = start;
  s.covered = s.ad_covers(world);
  if (s.covered) {
    s.covered_frame(world);
  } else {
    s.audio.pause(false);
    world.step(real, [&] { s.input_phase(world); });
    s.animation.update(world);
    s.mixer.sync(world);
    s.audio.feed(s.mixer);
    s.draw(world);
    s.ran = true;
  }
  if (s.options.fps_cap > 0)
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / s.options.fps_cap)));
  return real;
}

bool GameWindow::closed() const { return impl_->closed; }
bool GameWindow::ran_frame() const { return impl_->ran; }
bool GameWindow::covered_by_ad() const { return impl_->covered; }

bool GameWindow::screenshot(World& world, const std::string& file, std::string& error) {
  Impl& s = *impl_;
  if (s.closed) {
    error = "cannot take the screenshot " + file + ": the window was closed";
    return false;
  }
  // Drawn into the back buffer and read back without showing it: the next frame draws over it.
  s.render(world);
  s.check_layout(world);
  return s.capture(file, error);
}

void GameWindow::set_render_scale(float scale) { impl_->renderer->set_render_scale(scale); }

int GameWindow::width() const {
  int w = 0, h = 0;
  impl_->drawable(w, h);
  return w;
}

int GameWindow::height() const {
  int w = 0, h = 0;
  impl_->drawable(w, h);
  return h;
}

std::string GameWindow::audio_driver() const { return impl_->audio.driver(); }

}  // namespace sd
