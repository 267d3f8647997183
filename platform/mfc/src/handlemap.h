// Handle-to-object maps of the framework: permanent entries for objects that
// own or attached a handle, temporary objects made on demand by FromHandle and
// deleted in idle time. One UI thread, so one map per handle kind.
#pragma once

#include <unordered_map>
#include <vector>

namespace kest::afx {

// Registered by each map so idle time and AfxUnlockTempMaps can empty them.
void RegisterTempMapCleaner(void (*cleaner)());
bool TempMapsLocked();

template <class H, class T>
class HandleMap {
 public:
  // Make creates a temporary object for h; Release clears a temporary
  // object's handles so deleting it leaves the handle alive.
  using Make = T* (*)(H);
  using Release = void (*)(T*);
  HandleMap(Make make, Release release) : make_(make), release_(release) {}

  T* LookupPermanent(H h) const {
    auto it = perm_.find(h);
    return it == perm_.end() ? nullptr : it->second;
  }
  T* LookupTemporary(H h) const {
    auto it = temp_.find(h);
    return it == temp_.end() ? nullptr : it->second;
  }
  T* FromHandle(H h) {
    if (!h) return nullptr;
    if (T* p = LookupPermanent(h)) return p;
    if (T* p = LookupTemporary(h)) return p;
    T* p = make_(h);
    if (p) temp_[h] = p;
    return p;
  }
  void SetPermanent(H h, T* p) {
    // A temporary object for the handle stays valid until idle time; lookups
    // find the permanent one first.
    if (h) perm_[h] = p;
  }
  void RemoveHandle(H h, T* p) {
    auto it = perm_.find(h);
    if (it != perm_.end() && it->second == p) perm_.erase(it);
    auto jt = temp_.find(h);
    if (jt != temp_.end() && jt->second == p) temp_.erase(jt);
  }
  void DeleteTemp() {
    std::vector<T*> doomed;
    doomed.reserve(temp_.size());
    for (auto& e : temp_) doomed.push_back(e.second);
    temp_.clear();
    for (T* p : doomed) {
      release_(p);
      delete p;
    }
  }

 private:
  Make make_;
  Release release_;
  std::unordered_map<H, T*> perm_;
  std::unordered_map<H, T*> temp_;
};

}  // namespace kest::afx
