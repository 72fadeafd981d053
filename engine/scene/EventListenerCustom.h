/*
 * Pairs a short-lived event value, made for one dispatch, with a listener that owns its name and
 * callback; the dispatcher compares the names and calls invoke() on a match.
 */
#pragma once
// Named application events. The user data pointer is only valid during the call.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/EventListener.h"

namespace engine {

// The names are plain text compared by content, so these four share one namespace with the names
// passed to addCustomEventListener().
inline constexpr std::string_view kAppEnterBackgroundEvent = "APP_ENTER_BACKGROUND_EVENT";
inline constexpr std::string_view kAppEnterForegroundEvent = "APP_ENTER_FOREGROUND_EVENT";
inline constexpr std::string_view kAppResignActiveEvent = "APP_RESIGNACTIVE_EVENT";
inline constexpr std::string_view kAppBecomeActiveEvent = "APP_BECOMEACTIVE_EVENT";

class EventCustom {
 public:
  EventCustom(std::string_view name, void* userData) : name_(name), userData_(userData) {}
  std::string_view getEventName() const { return name_; }
  void* getUserData() const { return userData_; }

 private:
  // A view, not a copy: the text handed to the dispatch must outlive the event.
  std::string_view name_;
  void* userData_;
};

class EventListenerCustom final : public EventListener {
 public:
  EventListenerCustom(std::string name, std::function<void(EventCustom&)> fn)
      : EventListener(Type::Custom), name_(std::move(name)), fn_(std::move(fn)) {}
  static std::shared_ptr<EventListenerCustom> create(std::string name, std::function<void(EventCustom&)> fn) {
    return std::make_shared<EventListenerCustom>(std::move(name), std::move(fn));
  }
  const std::string& getEventName() const { return name_; }
  void invoke(EventCustom& event) const {
    // A listener made with an empty function is legal and does nothing.
    if (fn_) fn_(event);
  }

 private:
  std::string name_;
  std::function<void(EventCustom&)> fn_;
};

}  // namespace engine
