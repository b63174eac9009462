/*
 * Drives a component's life from two inputs, its own enabled flag and its owner's active state.
 * refresh_live() compares the wanted state with the one last delivered and calls back only on a
 * difference.
 */
#include "platform/core/component.h"

#include "platform/core/world.h"

namespace sd {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ && owner_->in_world()) refresh_live();
}

void Component::refresh_live() {
  const bool object_active = owner_->active_in_hierarchy();
  if (object_active && !awoken_) {
    // Set before the call, so a nested refresh cannot run awake() twice.
    awoken_ = true;
    awake();
  }
  // Asked afresh because awake() may have hidden the object or disabled this component.
  const bool want = enabled_ && owner_->active_in_hierarchy();
  if (want == live_) return;
  live_ = want;
  if (want && !started_) world().mark_start_pending();
  if (want)
    on_enable();
  else
    on_disable();
}

void Component::run_start() {
  started_ = true;
  start();
}

SequenceHandle Component::start_sequence(Sequence sequence) {
  // A hidden object cannot run sequences.
  if (!owner_ || !owner_->active_in_hierarchy()) return {};
  return world().scheduler().start(this, std::move(sequence));
}

void Component::stop_sequence(SequenceHandle handle) {
  world().scheduler().stop(handle);
}

void Component::stop_all_sequences() { world().scheduler().stop_owned_by(this); }

}  // namespace sd
