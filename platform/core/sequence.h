#pragma once
// Timed sequences: coroutines with waits in scaled game time, resumed only by the frame loop.
//
//   Sequence loadlast() { co_await wait(1.0f); show(); co_await wait(6.0f); finish(); }
//   start_sequence(loadlast());   // runs up to the first wait before it returns

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sd {

class Scheduler;

struct SequenceHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    std::uint64_t id = 0;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  // Hands the coroutine over to whoever runs it.
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_;
};

// co_await wait(seconds): resumes once that much scaled game time has passed; wait(0)
// resumes in the next frame.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
inline WaitSeconds next_frame() { return WaitSeconds{0.0f}; }

}  // namespace sd
