#pragma once
// What a file's bytes were made into, kept by the file's path: the game's scenes name the same
// prefabs and levels on every load, and parsing and building them again costs far more than
// reading the bytes and comparing them. A file whose bytes changed is made anew.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace sd {

template <class Made>
class FileCache {
 public:
  // `make(text)` returns a Made; it runs only when `text` is not what `path` held last time.
  template <class Make>
  std::shared_ptr<const Made> get(const std::string& path, std::string text, Make make) {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(path);
    if (it == kept_.end() || it->second.text != text) {
      if (kept_.size() >= kMaxFiles) kept_.clear();
      auto made = std::make_shared<const Made>(make(text));
      it = kept_.insert_or_assign(path, Kept{std::move(text), std::move(made)}).first;
    }
    return it->second.made;
  }

 private:
  static constexpr std::size_t kMaxFiles = 256;  // a test run makes many folders; this bounds them
  struct Kept {
    std::string text;
    std::shared_ptr<const Made> made;
  };
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;
};

}  // namespace sd
