#pragma once
// The world: the loaded scene's objects, the frame loop, time, and the engine-wide services
// components reach through world(). It is built from its parts and reads no files itself:
// open_world (platform/scene) reads an assets folder into them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_library.h"
#include "platform/core/console.h"
#include "platform/core/game_object.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"

namespace sd {

class World;

struct FrameTime {
  float delta = 0;           // scaled, this frame
  float unscaled_delta = 0;  // capped, not scaled
  double time = 0;           // scaled clock
  double unscaled_time = 0;
  float time_scale = 1;
  std::uint64_t frame = 0;   // frames run so far; the first frame is 1
};

// An engine service that joins the frame (physics, ads, audio). One per world, made by the
// factories registered with register_world_system.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void fixed_phase(float scaled_delta) {}  // physics steps and their events
  virtual void end_of_frame() {}                   // due callbacks
  virtual void scene_loaded() {}
  // Adds this system's state to the dump ("ads": {...}).
  virtual void describe(std::vector<std::pair<std::string, Value>>& state) const {}
};
using WorldSystemFactory = std::unique_ptr<WorldSystem> (*)(World&);
void register_world_system(WorldSystemFactory factory);

// What a scene source hands the world: the objects (not yet in the world) and the roots in
// scene order; or the faults, one line each.
struct SceneBuild {
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<GameObject*> roots;
  std::string sky;
  std::vector<std::string> errors;
};
using SceneSource = std::function<SceneBuild(World&, const std::string& scene_name)>;

// What a world is made of.
struct WorldParts {
  std::string assets_dir;  // the folder the content comes from (scenes/, prefabs/, config/)
  AssetLibrary assets;
  std::vector<std::string> scene_list;  // the order loads by index use
  SceneSource scene_source;             // without one every scene load fails
  std::unique_ptr<Prefs> prefs;         // required
  std::uint64_t seed = 0;
  bool echo_console = true;
  std::vector<std::string> faults;  // found while reading the parts: the console's first lines
};

class World {
 public:
  explicit World(WorldParts parts);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- scenes
  void set_scene_list(std::vector<std::string> names) { scene_list_ = std::move(names); }
  const std::vector<std::string>& scene_list() const { return scene_list_; }
  void set_scene_source(SceneSource source) { scene_source_ = std::move(source); }
  // Only records the request; it takes effect at the start of the next frame.
  void load_scene(std::string_view name);
  void load_scene(int index);
  // Loads at once (start-up and tests); false with the faults on the console when it fails.
  bool load_scene_now(const std::string& name, std::vector<std::string>* errors = nullptr);
  const std::string& active_scene_name() const { return scene_name_; }
  int active_scene_index() const;
  bool load_pending() const { return !pending_scene_.empty(); }
  const std::string& pending_scene() const { return pending_scene_; }
  // The scene whose last load failed (its faults went to the console), or empty.
  const std::string& failed_scene() const { return failed_scene_; }

  // --- objects
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  // Keeps a root object through scene loads.
  void dont_destroy_on_load(GameObject& object);
  // Hides it at once; it is removed at the end of the frame.
  void destroy(GameObject& object);
  // By path from the scene root ("Canvas/main_panel"); hidden objects too.
  GameObject* find(std::string_view path) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every component in scene order: depth first, an object's components before its children.
  const std::vector<Component*>& components_in_order();
  // Every component that is a T, in scene order. Kept until the scene order changes, so that
  // what runs every frame (drawing, sound, input) skips a cast over every component.
  template <class T>
  const std::vector<T*>& components_of();
  // Every object in scene order.
  std::vector<GameObject*> objects_in_order() const;
  // Adds built objects to the scene (what a scene load does); runs awake/on_enable.
  void adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots);

  // --- the frame
  // One frame of the loop; `input` runs where window events would.
  void step(float real_delta, const std::function<void()>& input = {});
  const FrameTime& time() const { return time_; }
  float delta_time() const { return time_.delta; }
  float time_scale() const { return time_.time_scale; }
  void set_time_scale(float scale);
  Scheduler& scheduler() { return scheduler_; }

  // --- services
  Prefs& prefs() { return *prefs_; }
  Console& console() { return console_; }
  Random& random() { return random_; }
  AssetLibrary& assets() { return assets_; }
  const std::string& assets_dir() const { return assets_dir_; }
  float listener_volume() const { return listener_volume_; }
  void set_listener_volume(float v);
  const Asset* sky() const { return sky_; }
  void set_sky(const Asset* sky) { sky_ = sky; }
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<WorldSystem>>& systems() const { return systems_; }

 private:
  friend class GameObject;  // the scene order changes
  friend class Component;   // a component waits for its start
  void mark_order_dirty() { order_dirty_ = true; }
  void mark_start_pending() { start_pending_ = true; }

  void apply_pending_load();
  void unload_scene_objects();
  void run_starts();
  void remove_destroyed();
  void rebuild_order();

  std::string assets_dir_;
  std::unique_ptr<Prefs> prefs_;
  Console console_;
  Random random_;
  AssetLibrary assets_;
  FrameTime time_;
  Scheduler scheduler_{time_.time, time_.frame};

  std::vector<std::string> scene_list_;
  SceneSource scene_source_;
  std::string scene_name_;
  std::string pending_scene_;
  std::string failed_scene_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> persistent_;
  std::vector<Component*> order_;
  std::vector<Component*> pass_;  // the order as a pass began: callbacks may change order_
  bool order_dirty_ = true;
  std::uint64_t order_serial_ = 0;  // counts rebuilds of order_
  struct TypedList {
    virtual ~TypedList() = default;
    std::uint64_t serial = 0;  // the order_serial_ it was made from; 0 for none
  };
  template <class T>
  struct TypedListOf : TypedList {
    std::vector<T*> items;
  };
  std::unordered_map<std::type_index, std::unique_ptr<TypedList>> typed_;
  bool start_pending_ = true;  // some live component may not have started yet
  bool any_destroyed_ = false;

  float listener_volume_ = 1;
  const Asset* sky_ = nullptr;
  bool quit_requested_ = false;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
};

template <class T>
const std::vector<T*>& World::components_of() {
  std::unique_ptr<TypedList>& slot = typed_[std::type_index(typeid(T))];
  if (!slot) slot = std::make_unique<TypedListOf<T>>();
  auto& list = static_cast<TypedListOf<T>&>(*slot);
  const std::vector<Component*>& order = components_in_order();
  if (list.serial != order_serial_) {
    list.items.clear();
    for (Component* c : order)
      if (auto* t = dynamic_cast<T*>(c)) list.items.push_back(t);
    list.serial = order_serial_;
  }
  return list.items;
}

}  // namespace sd
