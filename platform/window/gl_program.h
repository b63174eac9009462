/*
 * Holds one GL program id, 0 in a fresh object, beside a map from names to locations; copying is
 * deleted so that two objects cannot own the same id.
 */
#pragma once
// A linked GLSL program and its uniform locations.

#include <string>
#include <unordered_map>

namespace sd::window {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool build(const char* vertex_source, const char* fragment_source, std::string& error);
  void use() const;
  int uniform(const char* name);
  unsigned id() const { return id_; }

 private:
  unsigned id_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace sd::window
