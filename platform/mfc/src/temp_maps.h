// The per-thread maps from handles to the objects that stand for them:
// permanent objects (attached by their owner) and temporary ones that
// FromHandle makes for handles without an object, deleted at idle time.
#pragma once

#include <memory>
#include <unordered_map>

namespace mfc_detail {

// `Forget` empties an object's handle fields, so that deleting a temporary
// never deletes or destroys what its handle names.
template <typename Handle, typename Object, void (*Forget)(Object&)>
class HandleMaps {
 public:
  Object* Permanent(Handle h) const {
    auto it = permanent_.find(h);
    return it == permanent_.end() ? nullptr : it->second;
  }
  // The permanent object of `h`, else its temporary, made by `make`.
  template <typename Make>
  Object* FromHandle(Handle h, Make make) {
    if (!h) return nullptr;
    if (Object* own = Permanent(h)) return own;
    auto& temp = temporary_[h];
    if (!temp) temp = make();
    return temp.get();
  }
  // Makes `object` the one of `h`; false when `h` has one already.
  bool Attach(Handle h, Object* object) {
    if (!h || Permanent(h)) return false;
    if (auto it = temporary_.find(h); it != temporary_.end()) {
      Forget(*it->second);
      temporary_.erase(it);
    }
    permanent_[h] = object;
    return true;
  }
  void Detach(Handle h, const Object* object) {
    auto it = permanent_.find(h);
    if (it != permanent_.end() && it->second == object) permanent_.erase(it);
  }
  void DeleteTemporaries() {
    for (auto& [h, object] : temporary_) Forget(*object);
    temporary_.clear();
  }

 private:
  std::unordered_map<Handle, Object*> permanent_;
  std::unordered_map<Handle, std::unique_ptr<Object>> temporary_;
};

void DeleteDcTempMap();
void DeleteGdiTempMap();
void DeleteMenuTempMap();

}  // namespace mfc_detail
