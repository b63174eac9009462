/*
 * start() finds the colour fields of the sibling components through the registry and keeps each
 * one's alpha as made. update() moves one shared 0..1 share toward the source's visibility, and
 * apply() writes kept alpha times share. Since the kept alpha is the base, repeated fades do not
 * compound, and an alpha set elsewhere after start() is overwritten by the next apply().
 */
#include "platform/ui/fade_with.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace sd {

namespace {

float alpha_of(const Value& v) {
  if (!v.is_array() || v.as_array().size() < 4 || !v.as_array()[3].is_number()) return 1;
  return static_cast<float>(v.as_array()[3].as_number());
}

}  // namespace

void FadeWith::start() {
  tints_.clear();
  for (const auto& c : game_object().components()) {
    if (c.get() == this) continue;
    const TypeInfo* type = Registry::instance().type_of(*c);
    if (!type) continue;
    for (const FieldInfo& f : type->fields)
      if (f.kind == FieldKind::Color) tints_.push_back({c.get(), &f, alpha_of(f.get(*c))});
  }
  shown_ = source && source->active_in_hierarchy() ? 1.0f : 0.0f;
  apply();
}

void FadeWith::update() {
  const float target = source && source->active_in_hierarchy() ? 1.0f : 0.0f;
  if (shown_ == target) return;
  // With `seconds` 0.5 and a delta of 0.1 the share moves 0.2 per update; zero or less jumps at
  // once.
  const float step = seconds > 0 ? world().time().delta / seconds : 1.0f;
  shown_ = target > shown_ ? std::min(target, shown_ + step) : std::max(target, shown_ - step);
  apply();
}

void FadeWith::apply() {
  for (const Tint& t : tints_) {
    Value v = t.field->get(*t.component);
    if (!v.is_array() || v.as_array().size() < 4) continue;
    Value::Array a = v.as_array();
    a[3] = Value(static_cast<double>(t.alpha * shown_));
    t.field->set(*t.component, Value(std::move(a)), no_refs());
  }
}

SD_COMPONENT(FadeWith) {
  f.field("source", &FadeWith::source);
  f.field("seconds", &FadeWith::seconds);
}

}  // namespace sd
