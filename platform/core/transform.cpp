/*
 * Stores local poses and derives world poses by walking up the parents on each call, with nothing
 * cached. World setters convert into the parent's space and end in the local setters, which stamp
 * a new revision. set_parent keeps parent_ and the parent's children_ in agreement.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace sd {

namespace {
// One counter serves all transforms, so a new write outranks every earlier one. With a child at 5
// and its parent at 3, writing the parent stamps 6 and the child's world_revision rises from 5 to
// 6; a counter per transform would give 4, hidden by the 5.
std::uint64_t g_revision = 0;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Transform::touch() { revision_ = ++g_revision; }

std::uint64_t Transform::world_revision() const {
  std::uint64_t r = revision_;
  for (const Transform* p = parent_; p; p = p->parent_) r = std::max(r, p->revision_);
  return r;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  for (const Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read while the old parent is still linked; afterwards the same local values would give another
  // world pose.
  const Vec3 pos = position();
  const Quat rot = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Only position and rotation are kept; local_scale_ stays as it is, so the world scale can
  // change.
  if (keep_world) set_position_and_rotation(pos, rot);
  touch();
  owner_->hierarchy_changed();
}

Transform* Transform::child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    // For "wheels/front_left" the first pass takes "wheels" and the second the rest. Only the
    // first child with a matching name is followed, with no return to a later namesake. An empty
    // path gives this transform itself.
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : at->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

void Transform::set_local_position(Vec3 p) {
  if (!finite(p)) return;
  local_position_ = p;
  touch();
}

void Transform::set_local_rotation(Quat q) {
  local_rotation_ = Quat::from_components(q.x, q.y, q.z, q.w);
  touch();
}

void Transform::set_local_scale(Vec3 s) {
  if (!finite(s)) return;
  local_scale_ = s;
  touch();
}

Vec3 Transform::position() const {
  return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
  return parent_ ? scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Transform::set_position(Vec3 p) {
  set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

void Transform::set_rotation(Quat q) {
  q = Quat::from_components(q.x, q.y, q.z, q.w);
  // Solves parent * local = q for local. inverse() merely negates x, y and z, which is right only
  // for unit quaternions.
  set_local_rotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::set_position_and_rotation(Vec3 p, Quat q) {
  set_position(p);
  set_rotation(q);
}

void Transform::translate(Vec3 delta, Space space) {
  set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 euler_degrees, Space space) {
  const Quat r = Quat::euler(euler_degrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    set_local_rotation(local_rotation_ * r);
  else
    set_rotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  const Quat r = Quat::angle_axis(degrees, axis);
  if (space == Space::Self)
    set_local_rotation(local_rotation_ * r);
  else
    set_rotation(r * rotation());
}

void Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  const Quat r = Quat::angle_axis(degrees, axis);
  set_position(point + r * (position() - point));
  set_rotation(r * rotation());
}

void Transform::look_at(Vec3 target, Vec3 world_up) {
  const Vec3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (dir.sqr_length() < 1e-12f) return;
  set_rotation(Quat::look_rotation(dir, world_up));
}

Vec3 Transform::transform_point(Vec3 local) const {
  // Scale, then rotate, then move: with scale 2, no rotation and position x = 1, local x = 3
  // becomes 7. The inverse undoes this backwards: (7 - 1) / 2 = 3.
  const Vec3 p = local_position_ + local_rotation_ * scale(local_scale_, local);
  return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  const Vec3 in_parent = parent_ ? parent_->inverse_transform_point(world) : world;
  const Vec3 r = local_rotation_.inverse() * (in_parent - local_position_);
  // An axis scaled to zero has no inverse; 0 keeps the result finite, as set_local_position would
  // drop the whole write otherwise.
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(r.x, local_scale_.x), div(r.y, local_scale_.y), div(r.z, local_scale_.z)};
}

}  // namespace sd
