#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Object;

// Shared by an object and every handle to it; cleared when the object is destroyed, so a
// handle can tell a dead target without touching freed memory.
struct ObjectAnchor {
  Object* object = nullptr;
};
std::shared_ptr<ObjectAnchor> AnchorOf(const Object* object);

// A multicast callback list. Callbacks run in subscription order; raising iterates over a
// snapshot, so a callback may subscribe or unsubscribe (itself included) while it runs.
// A member function subscribed as (object, method) is removed by the same pair; a callback
// whose object has been destroyed is skipped.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // Subscribes a free callback; the returned token removes it.
  int Add(Callback callback) {
    int token = ++nextToken_;
    entries_.push_back(std::make_shared<Entry>(Entry{std::move(callback), nullptr, {}, token, {}}));
    return token;
  }

  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    auto entry = std::make_shared<Entry>();
    entry->callback = [object, method](Args... args) { (object->*method)(args...); };
    entry->object = object;
    entry->method = KeyOf(method);
    if constexpr (std::is_base_of_v<Object, T>) entry->anchor = AnchorOf(object);
    entries_.push_back(std::move(entry));
  }

  void Remove(int token) {
    Erase([token](const Entry& e) { return e.token == token && e.object == nullptr; });
  }

  // Removes the first subscription of this (object, method) pair, like a delegate would.
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    auto key = KeyOf(method);
    Erase([&](const Entry& e) { return e.object == object && e.method == key; });
  }

  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  size_t Count() const { return entries_.size(); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (e->removed) continue;
      if (e->anchor && !e->anchor->object) continue;
      e->callback(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  using MethodKey = std::vector<unsigned char>;
  struct Entry {
    Callback callback;
    const void* object = nullptr;
    MethodKey method;
    int token = 0;
    std::shared_ptr<ObjectAnchor> anchor;
    bool removed = false;
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    MethodKey key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  template <class Pred>
  void Erase(Pred pred) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (pred(**it)) {
        (*it)->removed = true;
        entries_.erase(it);
        return;
      }
    }
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  int nextToken_ = 0;
};

}  // namespace engine
