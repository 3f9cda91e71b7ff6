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

// A multicast callback list. Callbacks run in subscription order. A raise runs over the
// list as it was when the raise began: a callback may subscribe or unsubscribe anyone
// (itself included), and that takes effect from the next raise on. A callback tied to an
// object (a member function of an object, or a callback given an owner) is skipped once
// that object is destroyed, and dropped from the list at the next change or raise.
// A member function subscribed as (object, method) is removed by the same pair; the
// method may be const, or belong to a base class of the object.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  // Subscribes a free callback; the returned token removes it.
  int Add(Callback callback) { return AddOwned(nullptr, std::move(callback)); }

  // Subscribes a callback that lives as long as `owner`; the returned token removes it.
  int Add(const Object* owner, Callback callback) {
    return AddOwned(owner ? AnchorOf(owner) : nullptr, std::move(callback));
  }

  template <class T, class C>
  requires std::is_convertible_v<T*, C*>
  void Add(T* object, void (C::*method)(Args...)) {
    C* self = object;
    AddMethod(object, self, KeyOf(method), [self, method](Args... args) { (self->*method)(args...); });
  }
  template <class T, class C>
  requires std::is_convertible_v<const T*, const C*>
  void Add(const T* object, void (C::*method)(Args...) const) {
    const C* self = object;
    AddMethod(object, self, KeyOf(method), [self, method](Args... args) { (self->*method)(args...); });
  }

  void Remove(int token) {
    Erase([token](const Entry& e) { return e.token == token && e.object == nullptr; });
  }

  // Removes the first subscription of this (object, method) pair, like a delegate would.
  template <class T, class C>
  requires std::is_convertible_v<T*, C*>
  void Remove(T* object, void (C::*method)(Args...)) {
    RemoveMethod(static_cast<const C*>(object), KeyOf(method));
  }
  template <class T, class C>
  requires std::is_convertible_v<const T*, const C*>
  void Remove(const T* object, void (C::*method)(Args...) const) {
    RemoveMethod(static_cast<const C*>(object), KeyOf(method));
  }

  void Clear() { entries_.reset(); }

  // Live subscriptions: those whose object is destroyed are not counted.
  size_t Count() const {
    size_t n = 0;
    if (entries_)
      for (const Entry& e : *entries_) n += !e.Dead();
    return n;
  }

  void Invoke(Args... args) const {
    PruneDead();
    if (!entries_ || entries_->empty()) return;
    // Holding the list keeps it whole while callbacks change the event (a change copies
    // it first) or destroy the event's own holder; `this` is not touched after the loop.
    const std::shared_ptr<const List> snapshot = entries_;
    for (const Entry& e : *snapshot) {
      if (e.Dead()) continue;  // destroyed by an earlier callback of this raise
      e.callback(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  using MethodKey = std::vector<unsigned char>;
  struct Entry {
    Callback callback;
    const void* object = nullptr;  // the method's object, as the method's own class sees it
    MethodKey method;
    int token = 0;
    std::shared_ptr<ObjectAnchor> anchor;  // set when tied to an object's life
    bool Dead() const { return anchor && !anchor->object; }
  };
  using List = std::vector<Entry>;

  template <class M>
  static MethodKey KeyOf(M method) {
    MethodKey key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  int AddOwned(std::shared_ptr<ObjectAnchor> anchor, Callback callback) {
    Entry e;
    e.callback = std::move(callback);
    e.token = ++nextToken_;
    e.anchor = std::move(anchor);
    Append(std::move(e));
    return nextToken_;
  }

  template <class T, class C, class F>
  void AddMethod(const T* object, const C* self, MethodKey key, F&& call) {
    Entry e;
    e.callback = std::forward<F>(call);
    e.object = self;
    e.method = std::move(key);
    if constexpr (std::is_base_of_v<Object, T>) e.anchor = AnchorOf(object);
    Append(std::move(e));
  }

  void RemoveMethod(const void* object, const MethodKey& key) {
    Erase([&](const Entry& e) { return e.object == object && e.method == key; });
  }

  // The list to change: copied first while a raise holds it, so the raise keeps its own.
  List& Writable() const {
    if (!entries_)
      entries_ = std::make_shared<List>();
    else if (entries_.use_count() > 1)
      entries_ = std::make_shared<List>(*entries_);
    return *entries_;
  }

  void Append(Entry e) {
    PruneDead();
    Writable().push_back(std::move(e));
  }

  template <class Pred>
  void Erase(Pred pred) {
    PruneDead();
    if (!entries_) return;
    for (size_t i = 0; i < entries_->size(); ++i)
      if (pred((*entries_)[i])) {
        List& list = Writable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  // Drops callbacks whose object is gone; a dead object's address may be reused by a new
  // one, which must never match its (object, method) pair.
  void PruneDead() const {
    if (!entries_) return;
    bool any = false;
    for (const Entry& e : *entries_) any = any || e.Dead();
    if (any) std::erase_if(Writable(), [](const Entry& e) { return e.Dead(); });
  }

  mutable std::shared_ptr<List> entries_;
  int nextToken_ = 0;
};

}  // namespace engine
