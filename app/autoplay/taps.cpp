/*
 * Finds a button by the name of its handler and clicks it only if a touch at its middle would
 * reach it. The layout is worked out afresh on each call, so an answer holds only for the world as
 * it stands then.
 */
#include "app/autoplay/taps.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_components.h"
#include "platform/window/ui_layout.h"

namespace app::autoplay {

sd::Button* tappable(sd::World& world, const std::string& handler, bool prefix) {
  namespace win = sd::window;
  const win::UiLayout layout = win::layout_ui(world, win::kReferenceWidth, win::kReferenceHeight);
  for (const win::UiElement& e : layout.elements) {
    const sd::Button* b = e.button;
    if (!b || !b->interactable || !(prefix ? b->handler.rfind(handler, 0) == 0 : b->handler == handler)) continue;
    // Where a finger would touch it: its middle on a 1280x720 screen.
    const float x = (e.box.x0 + e.box.x1) * 0.5f, y = (e.box.y0 + e.box.y1) * 0.5f;
    // The topmost element need not be the button itself; what counts is which object receives its
    // touch. A covered match is skipped, so a later button with the same handler can still be
    // found.
    const int top = win::topmost_at(layout, x, y);
    if (top < 0 || win::touch_receiver(layout, top) != e.object) continue;
    return e.object->get_component<sd::Button>();
  }
  return nullptr;
}

bool tap(sd::World& world, const std::string& handler, bool prefix) {
  sd::Button* b = tappable(world, handler, prefix);
  if (b) b->click();
  return b != nullptr;
}

}  // namespace app::autoplay
