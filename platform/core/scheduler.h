#pragma once
// Runs timed sequences: the frame loop resumes those whose wait has elapsed, in the
// order they began waiting.

#include <cstdint>
#include <vector>

#include "platform/core/sequence.h"

namespace sd {

class Component;

class Scheduler {
 public:
  // The scheduler reads the scaled clock and the frame counter it is given.
  Scheduler(const double& clock, const std::uint64_t& frame) : clock_(clock), frame_(frame) {}
  ~Scheduler() { clear(); }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  SequenceHandle start(Component* owner, Sequence sequence);
  void stop(SequenceHandle handle);
  void stop_owned_by(const Component* owner);
  void resume_due();
  void clear();
  std::size_t size() const { return entries_.size(); }
  bool running(SequenceHandle handle) const;

  void begin_wait(std::uint64_t id, float seconds);

 private:
  struct Entry {
    std::uint64_t id;
    const Component* owner;
    Sequence::Handle handle;
    double wake = 0;
    std::uint64_t wait_frame = 0;
    std::uint64_t wait_order = 0;
    bool waiting = false;
    bool stop_requested = false;
  };
  Entry* find(std::uint64_t id);
  void resume(std::uint64_t id);
  void erase(std::uint64_t id);

  const double& clock_;
  const std::uint64_t& frame_;
  std::vector<Entry> entries_;
  std::uint64_t next_id_ = 1;
  std::uint64_t next_order_ = 1;
  std::uint64_t running_ = 0;
};

}  // namespace sd
