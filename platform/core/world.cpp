/*
 * Owns the objects and advances them frame by frame. step applies a requested scene load, takes
 * input, advances the clocks, then runs the systems, starts, updates, due sequences and late
 * updates before freeing destroyed objects. load_scene only records a name, and destroy detaches
 * an object without freeing it, so pointers held by a running pass stay valid. Creating or
 * destroying objects marks the component order dirty, and it is rebuilt when next asked for.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace sd {

namespace {
constexpr float kMaxFrameDelta = 1.0f / 3.0f;

// A static inside a function is built on first use, so factories can be registered during static
// initialisation in whatever order that runs.
std::vector<WorldSystemFactory>& system_factories() {
  static std::vector<WorldSystemFactory> f;
  return f;
}
}  // namespace

void register_world_system(WorldSystemFactory factory) { system_factories().push_back(factory); }

World::World(WorldParts parts)
    : assets_dir_(std::move(parts.assets_dir)),
      prefs_(std::move(parts.prefs)),
      random_(parts.seed),
      assets_(std::move(parts.assets)),
      scene_list_(std::move(parts.scene_list)),
      scene_source_(std::move(parts.scene_source)) {
  assert(prefs_ && "a world needs its saved values");
  console_.set_echo(parts.echo_console);
  prefs_->set_warning_sink([this](const std::string& line) { console_.log(line); });
  for (const auto& f : parts.faults) console_.warn(f);
  // A factory may return null, in which case this world goes without that system.
  for (auto factory : system_factories())
    if (auto s = factory(*this)) systems_.push_back(std::move(s));
}

World::~World() {
  // End every component before the services they may use go away.
  for (GameObject* root : std::vector<GameObject*>(roots_)) root->leave_world();
  // Sequences end while the objects their locals may refer to still exist.
  scheduler_.clear();
  objects_.clear();
  systems_.clear();
  prefs_->set_warning_sink({});  // the console goes first
}

void World::load_scene(std::string_view name) {
  if (std::find(scene_list_.begin(), scene_list_.end(), name) == scene_list_.end()) {
    console_.warn("scene \"" + std::string(name) + "\" is not in the scene list");
    return;
  }
  // A later request in the same frame replaces this one.
  pending_scene_ = name;
}

void World::load_scene(int index) {
  if (index < 0 || index >= static_cast<int>(scene_list_.size())) {
    console_.warn("no scene at index " + std::to_string(index));
    return;
  }
  pending_scene_ = scene_list_[static_cast<std::size_t>(index)];
}

int World::active_scene_index() const {
  auto it = std::find(scene_list_.begin(), scene_list_.end(), scene_name_);
  return it == scene_list_.end() ? -1 : static_cast<int>(it - scene_list_.begin());
}

bool World::load_scene_now(const std::string& name, std::vector<std::string>* errors) {
  SceneBuild build;
  if (scene_source_)
    build = scene_source_(*this, name);
  else
    build.errors.push_back("no scene source to load \"" + name + "\" from");
  // The new scene is built before the old one is unloaded, so a failed build returns here with the
  // current scene still in place.
  if (!build.errors.empty()) {
    for (const auto& e : build.errors) console_.warn(e);
    if (errors) *errors = build.errors;
    failed_scene_ = name;
    return false;
  }
  failed_scene_.clear();
  unload_scene_objects();
  scene_name_ = name;
  sky_ = build.sky.empty() ? nullptr : assets_.find("sky", build.sky);
  adopt(std::move(build.objects), build.roots);
  for (auto& s : systems_) s->scene_loaded();
  return true;
}

void World::apply_pending_load() {
  if (pending_scene_.empty()) return;
  // Cleared before loading, so a failed load is not retried every frame and a request made during
  // the load survives until the next step.
  const std::string name = std::exchange(pending_scene_, {});
  load_scene_now(name);
}

void World::unload_scene_objects() {
  // Gathered first, because leave_world may run code that changes roots_.
  std::vector<GameObject*> ending;
  for (GameObject* r : roots_)
    if (std::find(persistent_.begin(), persistent_.end(), r) == persistent_.end()) ending.push_back(r);
  for (GameObject* r : ending) r->leave_world();
  roots_ = persistent_;
  any_destroyed_ = true;
  remove_destroyed();
}

GameObject& World::create_object(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) {
    o.transform().set_parent(&parent->transform(), false);
  } else {
    roots_.push_back(&o);
  }
  o.enter_world();
  order_dirty_ = true;
  o.refresh_active_state();
  return o;
}

void World::adopt(std::vector<std::unique_ptr<GameObject>> objects, const std::vector<GameObject*>& roots) {
  for (auto& o : objects) objects_.push_back(std::move(o));
  for (GameObject* r : roots) {
    roots_.push_back(r);
    r->enter_world();
  }
  order_dirty_ = true;
  // A separate loop, so that code run on activation can already find every root of the scene.
  for (GameObject* r : roots) r->refresh_active_state();
}

void World::dont_destroy_on_load(GameObject& object) {
  // Persistence is kept per root: marking a child keeps its whole tree.
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  if (std::find(persistent_.begin(), persistent_.end(), root) == persistent_.end()) persistent_.push_back(root);
}

void World::destroy(GameObject& object) {
  if (object.destroyed()) return;
  object.leave_world();
  if (object.parent()) {
    // The object is not added to roots_, so neither find nor the component order reaches it, while
    // objects_ still owns it until remove_destroyed.
    object.transform().set_parent(nullptr, false);
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), &object), persistent_.end());
  }
  any_destroyed_ = true;
  order_dirty_ = true;
}

void World::remove_destroyed() {
  if (!any_destroyed_) return;
  any_destroyed_ = false;
  order_dirty_ = true;
  for (auto& o : objects_)
    if (o->destroyed()) {
      Transform* p = o->transform().parent();
      // A surviving parent must drop its pointer before the child is freed. When the parent is
      // destroyed too, both go together and the link can stay.
      if (p && !p->game_object().destroyed()) o->transform().set_parent(nullptr, false);
    }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
}

GameObject* World::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r;
    // If the rest of the path fails under this root, the search goes on with the next root of the
    // same name.
    if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->game_object();
  }
  return nullptr;
}

void World::rebuild_order() {
  order_.clear();
  std::vector<GameObject*> stack;
  // Pushed in reverse because the stack pops the last entry first. For roots A (child A1) and B,
  // it pops A, pushes A1 above B, and yields A, A1, B: parents before children, siblings in order.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components()) order_.push_back(c.get());
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
  }
  order_dirty_ = false;
  ++order_serial_;
}

const std::vector<Component*>& World::components_in_order() {
  if (order_dirty_) rebuild_order();
  return order_;
}

std::vector<GameObject*> World::objects_in_order() const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
  }
  return out;
}

void World::set_time_scale(float scale) {
  // Zero is accepted: scaled time then stands still while unscaled time goes on.
  if (!std::isfinite(scale) || scale < 0) return;
  time_.time_scale = scale;
}

void World::set_listener_volume(float v) {
  if (!std::isfinite(v)) return;
  listener_volume_ = std::clamp(v, 0.0f, 1.0f);
}

void World::run_starts() {
  // Components shown by another's start begin in this same phase.
  while (start_pending_) {
    // Cleared before the pass, so a start that sets it again causes another round.
    start_pending_ = false;
    pass_.assign(components_in_order().begin(), components_in_order().end());
    for (Component* c : pass_)
      if (c->is_active_and_enabled() && !c->started()) c->run_start();
  }
}

void World::step(float real_delta, const std::function<void()>& input) {
  apply_pending_load();
  if (input) input();

  // A bad delta counts as zero, but the frame still runs and is counted.
  if (!std::isfinite(real_delta) || real_delta < 0) real_delta = 0;
  // A 2 s stall advances unscaled time by only 1/3 s, and game time by about 0.17 s at time scale
  // 0.5.
  time_.unscaled_delta = std::min(real_delta, kMaxFrameDelta);
  time_.delta = time_.unscaled_delta * time_.time_scale;
  time_.time += time_.delta;
  time_.unscaled_time += time_.unscaled_delta;
  ++time_.frame;

  for (auto& s : systems_) s->fixed_phase(time_.delta);
  run_starts();

  // Iterates over a copy, since an update may create or destroy objects and cause order_ to be
  // rebuilt.
  pass_.assign(components_in_order().begin(), components_in_order().end());
  for (Component* c : pass_)
    if (c->is_active_and_enabled() && c->started()) c->update();
  // Sequences resume between the two passes, so late_update sees what they changed; the list is
  // then taken afresh to include new components.
  scheduler_.resume_due();
  pass_.assign(components_in_order().begin(), components_in_order().end());
  for (Component* c : pass_)
    if (c->is_active_and_enabled() && c->started()) c->late_update();
  for (auto& s : systems_) s->end_of_frame();
  remove_destroyed();
}

}  // namespace sd
