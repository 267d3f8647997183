// Per-window state of a control, kept beside the window manager's record; shared
// by the standard and the common controls. Handlers hold a shared_ptr while they
// run, so a window destroyed by a notification's receiver does not free the
// state under them.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

namespace kest {

template <class T>
class ControlStateMap {
 public:
  std::shared_ptr<T> Get(HWND h) const {
    auto it = m_.find(h);
    return it == m_.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> Make(HWND h) {
    auto p = std::make_shared<T>();
    m_[h] = p;
    return p;
  }
  void Drop(HWND h) { m_.erase(h); }

 private:
  std::map<HWND, std::shared_ptr<T>> m_;
};

}  // namespace kest
