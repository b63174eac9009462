/*
 * Routes each event from handle(): a full-screen ad gets the first say, then keys and pad controls
 * go through the bindings in control(), and presses and releases go to pointer_down() and
 * pointer_up(). Pedals from all these paths meet in hold_role(), which keeps a set of holder names
 * for each role, so a pedal comes up only when its last holder lets go. Receivers and triggers are
 * remembered from press to release, and since their objects may be destroyed in between, the
 * release paths ask alive() before touching them.
 */
#include "platform/window/input_router.h"

#include <algorithm>
#include <typeindex>

#include "platform/core/world.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/window/ad_display.h"
#include "platform/window/event_trigger.h"
#include "platform/window/ui_layout.h"

namespace sd {

AdDisplay* find_ad_display(World& world) {
  for (const auto& s : world.systems())
    if (auto* a = dynamic_cast<AdDisplay*>(s.get())) return a;
  return nullptr;
}

}  // namespace sd

namespace sd::window {

namespace {

// Compares addresses and never reads through the pointer, so it may be given one whose object is
// already destroyed. It walks the whole object list on each call.
bool alive(World& world, const GameObject* o) {
  if (!o) return false;
  const auto all = world.objects_in_order();
  return std::find(all.begin(), all.end(), o) != all.end();
}

// Keeps the order of components_of(), which the backward searches in control() depend on to prefer
// the last match.
template <class T>
std::vector<T*> shown(World& world) {
  std::vector<T*> out;
  for (T* t : world.components_of<T>())
    if (t->is_active_and_enabled()) out.push_back(t);
  return out;
}

}  // namespace

const GameObject* InputRouter::mouse_pressed() const {
  auto it = pointers_.find(0);
  return it == pointers_.end() ? nullptr : it->second.receiver;
}

// Example: with "key:w" and "pointer:1" both on "gas", lifting the finger leaves {"key:w"}, so the
// pedals stay pressed. A repeated press from one holder changes nothing, because the holders are a
// set.
void InputRouter::hold_role(World& world, const std::string& role, const std::string& holder, bool down) {
  if (role.empty()) return;
  auto& holders = pedal_holders_[role];
  if (down)
    holders.insert(holder);
  else
    holders.erase(holder);
  const bool pressed = !holders.empty();
  // refresh() presses the pedals of every role found in the map without looking at its holders, so
  // a role with none must not stay there.
  if (!pressed) pedal_holders_.erase(role);
  for (PedalButton* p : shown_pedals(world, role)) p->pressing = pressed;
}

void InputRouter::refresh(World& world) {
  if (pedal_holders_.empty()) return;
  for (const auto& [role, holders] : pedal_holders_)
    for (PedalButton* p : shown_pedals(world, role)) p->pressing = true;
  // erase() returns the next iterator, so the loop steps forward by hand only when the entry is
  // kept.
  for (auto it = held_triggers_.begin(); it != held_triggers_.end();)
    it = alive(world, it->second) ? std::next(it) : held_triggers_.erase(it);
}

void InputRouter::release_all(World& world) {
  // Works on a copy because pointer_up() erases from pointers_. Pointers go first and take their
  // pedal holders along; what is left in pedal_holders_ for the last loop comes from keys and
  // pads.
  std::vector<std::pair<int, Press>> pointers(pointers_.begin(), pointers_.end());
  for (const auto& [id, p] : pointers) {
    InputEvent up;
    up.kind = InputEvent::Kind::PointerUp;
    up.pointer = id;
    up.x = up.y = -1e9f;  // nowhere: releases without clicking
    // The width of 0 makes pointer_up() return after the releases, before it lays out the
    // interface or looks for buttons.
    pointer_up(world, up, 0, 0);
  }
  for (auto& [holder, trigger] : held_triggers_)
    if (alive(world, trigger))
      if (auto* t = trigger->get_component<EventTrigger>()) t->release();
  held_triggers_.clear();
  // Another needed copy: hold_role() erases from the holder sets and drops a role once its set is
  // empty.
  const auto roles = pedal_holders_;
  for (const auto& [role, holders] : roles)
    for (const auto& h : holders) hold_role(world, role, h, false);
}

void InputRouter::pointer_down(World& world, const InputEvent& e, float width, float height) {
  const UiLayout layout = layout_ui(world, width, height);
  Press p;
  p.receiver = touch_receiver(layout, topmost_at(layout, e.x, e.y));
  pointers_[e.pointer] = p;
  if (!p.receiver) return;
  for (const auto& c : p.receiver->components()) {
    if (!c->is_active_and_enabled()) continue;
    if (auto* t = dynamic_cast<EventTrigger*>(c.get())) t->press();
    if (auto* pedal = dynamic_cast<PedalButton*>(c.get()); pedal && !pedal->role.empty()) {
      // The role is kept with the pointer so that the release frees the role that was pressed,
      // even if the object is gone by then. It goes into the map entry because p was already
      // copied there.
      pointers_[e.pointer].pedal_role = pedal->role;
      hold_role(world, pedal->role, "pointer:" + std::to_string(e.pointer), true);
    }
  }
}

void InputRouter::pointer_up(World& world, const InputEvent& e, float width, float height) {
  auto it = pointers_.find(e.pointer);
  if (it == pointers_.end()) return;
  const Press p = it->second;
  pointers_.erase(it);
  // Comes before the alive() check, so a pedal destroyed under the finger still gives up its hold
  // on the role.
  if (!p.pedal_role.empty()) hold_role(world, p.pedal_role, "pointer:" + std::to_string(e.pointer), false);
  if (!alive(world, p.receiver)) return;
  for (const auto& c : p.receiver->components())
    if (auto* t = dynamic_cast<EventTrigger*>(c.get())) t->release();
  if (width <= 0) return;
  const UiLayout layout = layout_ui(world, width, height);
  // Sliding off before letting go cancels the click, though the event triggers have had their
  // release by now.
  if (touch_receiver(layout, topmost_at(layout, e.x, e.y)) != p.receiver) return;
  std::vector<Button*> buttons;
  for (const auto& c : p.receiver->components())
    if (auto* b = dynamic_cast<Button*>(c.get())) buttons.push_back(b);
  for (Button* b : buttons) b->click();
}

// One control may match several bindings. Pedal, Window and Call go on to the next binding, while
// a Click or Hold that finds its target returns and leaves later bindings untried.
void InputRouter::control(World& world, const std::string& name, bool down, bool pad, float width, float height) {
  const std::string holder = (pad ? "pad:" : "key:") + name;
  // Behind a modal panel keys still let go of what they hold, but press nothing in the game.
  const GameObject* modal = down ? modal_root(world) : nullptr;
  auto reachable = [modal](const Component* c) { return inside(c->game_object(), modal); };
  for (const Binding& b : bindings_) {
    const auto& names = pad ? b.pads : b.keys;
    if (std::find(names.begin(), names.end(), name) == names.end() || b.targets.empty()) continue;
    switch (b.action) {
      case Binding::Action::Pedal: {
        // With a modal panel up, a pedal key acts only if at least one shown pedal of its role is
        // inside the panel.
        if (!modal || !down) {
          hold_role(world, b.targets.front(), holder, down);
          break;
        }
        const auto pedals = shown_pedals(world, b.targets.front());
        if (std::any_of(pedals.begin(), pedals.end(), reachable)) hold_role(world, b.targets.front(), holder, down);
        break;
      }
      case Binding::Action::Click: {
        // Keys click on the way down, unlike pointers, which click on release.
        if (!down) break;
        const auto buttons = shown<Button>(world);
        // A key presses only what a finger could: a button laid out on screen must be the
        // control a touch at its centre reaches (not one under a lock or a buy button).
        const UiLayout layout = layout_ui(world, width, height);
        auto touchable = [&](Button* x) {
          for (std::size_t i = 0; i < layout.elements.size(); ++i) {
            const UiElement& e = layout.elements[i];
            if (e.object != &x->game_object()) continue;
            // A box from (100, 40) to (200, 80) is tested at its centre, (150, 60).
            const int top = topmost_at(layout, (e.box.x0 + e.box.x1) * 0.5f, (e.box.y0 + e.box.y1) * 0.5f);
            return touch_receiver(layout, top) == e.object;
          }
          // A button that has no element in the layout cannot be covered there, so it stays open
          // to keys.
          return true;
        };
        // The order of the targets outranks the order of the buttons: the second handler is tried
        // only when no button fits the first. Within one handler the last fitting button wins.
        for (const std::string& h : b.targets) {
          auto hit = std::find_if(buttons.rbegin(), buttons.rend(),
                                  [&](Button* x) { return x->interactable && x->handler == h && reachable(x) && touchable(x); });
          if (hit != buttons.rend()) {
            (*hit)->click();
            return;
          }
        }
        break;
      }
      case Binding::Action::Hold: {
        if (!down) {
          // Looked up by holder and not by handler, so the release reaches the very trigger that
          // was pressed, even if it has since been hidden or a modal panel has opened.
          auto it = held_triggers_.find(holder);
          if (it == held_triggers_.end()) break;
          GameObject* o = it->second;
          held_triggers_.erase(it);
          if (alive(world, o))
            if (auto* t = o->get_component<EventTrigger>()) t->release();
          break;
        }
        const auto triggers = shown<EventTrigger>(world);
        for (const std::string& h : b.targets) {
          auto hit = std::find_if(triggers.rbegin(), triggers.rend(),
                                  [&](EventTrigger* t) { return t->pointer_down == h && reachable(t); });
          if (hit != triggers.rend()) {
            held_triggers_[holder] = &(*hit)->game_object();
            (*hit)->press();
            return;
          }
        }
        break;
      }
      case Binding::Action::Window: {
        // Whatever the game shows, modal or not: the window is the player's, not the game's.
        if (down) window_requests_.push_back(lower(b.targets.front()));
        break;
      }
      case Binding::Action::Call: {
        if (!down) break;
        const std::string& full = b.targets.front();
        // Splits at the first dot: "Door.open" gives type "Door" and handler "open". A name
        // without a dot finds no type and ends in the warning.
        const auto dot = full.find('.');
        const TypeInfo* type = dot == std::string::npos ? nullptr : Registry::instance().find(full.substr(0, dot));
        const HandlerInfo* h = type ? type->handler(full.substr(dot + 1)) : nullptr;
        if (!h) {
          world.console().warn("input: unknown handler \"" + full + "\"");
          break;
        }
        // Takes the first instance that is active and enabled, else the first of any state. The
        // typeid comparison wants the exact type, so instances of derived classes are passed over.
        Component* chosen = nullptr;
        for (Component* c : world.components_in_order()) {
          if (std::type_index(typeid(*c)) != type->type) continue;
          if (c->game_object().active_in_hierarchy() && c->enabled()) {
            chosen = c;
            break;
          }
          if (!chosen) chosen = c;
        }
        if (chosen && reachable(chosen)) h->call(*chosen, 0);
        break;
      }
    }
  }
}

void InputRouter::handle(World& world, const InputEvent& e, float width, float height, AdDisplay* ads) {
  using K = InputEvent::Kind;
  // Done ahead of the ad check so that the mouse position stays current while an ad is up.
  if (e.kind == K::PointerMove || e.kind == K::PointerDown || e.kind == K::PointerUp)
    if (e.pointer == 0) {
      mouse_x_ = e.x;
      mouse_y_ = e.y;
    }
  // A full-screen ad takes every press; a click or Esc closes it.
  if (ads && !ads->full_screen_ad().empty()) {
    const bool closes = e.kind == K::PointerDown || (e.kind == K::KeyDown && e.control == "escape") ||
                        (e.kind == K::PadDown && (e.control == "b" || e.control == "start"));
    if (closes) {
      // The closing press is used up here and does not also reach a control underneath.
      ads->close_full_screen_ad();
      return;
    }
    // Only presses are swallowed. Releases go on to the switch, so a pedal held when the ad opened
    // can still be let go.
    if (e.kind == K::KeyDown || e.kind == K::PadDown || e.kind == K::PointerDown) return;
  }
  switch (e.kind) {
    case K::KeyDown: control(world, e.control, true, false, width, height); break;
    case K::KeyUp: control(world, e.control, false, false, width, height); break;
    case K::PadDown: control(world, e.control, true, true, width, height); break;
    case K::PadUp: control(world, e.control, false, true, width, height); break;
    case K::PointerDown: pointer_down(world, e, width, height); break;
    case K::PointerUp: pointer_up(world, e, width, height); break;
    case K::PointerMove: break;
  }
}

}  // namespace sd::window
