#pragma once
// The one of four scene references that goes with a choice of 1 to 4 (a car, a map); none
// for any other choice.

namespace game::ops {

template <class T>
T* pick(int choice, T* a, T* b, T* c, T* d) {
  switch (choice) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return d;
    default: return nullptr;
  }
}

}  // namespace game::ops
