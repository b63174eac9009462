/*
 * Drives coroutines through entries keyed by id. start takes over the coroutine and runs it to its
 * first wait; there WaitSeconds calls begin_wait, which records when to wake, and resume_due later
 * resumes the waits that have elapsed. Ids, not Entry pointers, are carried across a resume,
 * because the resumed code may start or stop sequences and so move the entries.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

namespace sd {

namespace {
// Frame times are sums of float steps; this keeps wait(3) from slipping a frame.
constexpr double kClockSlack = 1e-6;
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  if (p.scheduler) p.scheduler->begin_wait(p.id, seconds);
}

Scheduler::Entry* Scheduler::find(std::uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

bool Scheduler::running(SequenceHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == handle.id && !e.stop_requested; });
}

SequenceHandle Scheduler::start(Component* owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return {};
  const std::uint64_t id = next_id_++;
  // Both fields must be set before the first resume, since await_suspend reads them to register
  // the wait.
  h.promise().scheduler = this;
  h.promise().id = id;
  entries_.push_back(Entry{id, owner, h});
  resume(id);
  return SequenceHandle{id};
}

void Scheduler::begin_wait(std::uint64_t id, float seconds) {
  if (Entry* e = find(id)) {
    e->waiting = true;
    e->wake = clock_ + static_cast<double>(seconds > 0 ? seconds : 0.0f);
    // resume_due skips waits begun in the current frame, so even wait(0) lets one frame pass
    // instead of looping.
    e->wait_frame = frame_;
    e->wait_order = next_order_++;
  }
}

void Scheduler::resume(std::uint64_t id) {
  Entry* e = find(id);
  if (!e) return;
  e->waiting = false;
  const std::uint64_t outer = running_;
  running_ = id;
  Sequence::Handle h = e->handle;
  h.resume();
  running_ = outer;
  e = find(id);  // the step may have started other sequences
  if (!e) return;
  if (h.done() || e->stop_requested) erase(id);
}

void Scheduler::erase(std::uint64_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  Sequence::Handle h = it->handle;
  // The entry goes before the coroutine is destroyed, so destructors of its locals that call the
  // scheduler no longer find it.
  entries_.erase(it);
  h.destroy();
}

void Scheduler::stop(SequenceHandle handle) {
  Entry* e = find(handle.id);
  if (!e) return;
  if (e->waiting) {
    erase(handle.id);
  } else {
    e->stop_requested = true;  // it is running now: end it once it suspends
  }
}

void Scheduler::stop_owned_by(const Component* owner) {
  std::vector<std::uint64_t> ids;
  for (const auto& e : entries_)
    if (e.owner == owner) ids.push_back(e.id);
  for (auto id : ids) stop(SequenceHandle{id});
}

void Scheduler::resume_due() {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> due;  // (wait order, id)
  for (const auto& e : entries_)
    if (e.waiting && !e.stop_requested && e.wait_frame < frame_ && e.wake <= clock_ + kClockSlack)
      due.emplace_back(e.wait_order, e.id);
  std::sort(due.begin(), due.end());
  for (const auto& [order, id] : due) {
    Entry* e = find(id);
    // A sequence resumed earlier in this loop may have stopped this one, so it is looked up again.
    if (e && e->waiting && e->wait_order == order) resume(id);
  }
}

void Scheduler::clear() {
  for (auto& e : entries_) e.handle.destroy();
  entries_.clear();
}

}  // namespace sd
