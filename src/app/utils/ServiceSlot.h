#pragma once
// Where a process-wide service is reached by its global name. The object itself is built and
// owned by app_main (AppServices), which installs it here; the layers below know only the
// accessor and this install point.
//
// Asked for before app_main built it, a slot either
//  - Required: fails at once in development builds, naming the service (a wiring mistake, not
//    something to paper over with a second instance); a release build makes one and goes on;
//  - FirstUse: makes one itself and keeps it, for the services that are made on first use
//    (the stores, the socket client, the picture cache, the login manager).
// A test may put an object of its own in front of the installed one (replace); replacing with
// null goes back to the installed object.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>

#include "src/app/configs/BuildConfig.h"

namespace app {

enum class WhenMissing { Required, FirstUse };

template <class T, WhenMissing Policy = WhenMissing::Required>
class ServiceSlot {
 public:
  using Maker = std::unique_ptr<T> (*)();

  // `make` builds the object a first use (or a release build) makes; null: default-constructed.
  explicit constexpr ServiceSlot(const char* name, Maker make = nullptr) : name_(name), make_(make) {}
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  T& get() {
    if (T* object = find()) return *object;
    return missing();
  }
  // The object if there is one; never makes one.
  T* find() const {
    if (override_) return override_.get();
    return installed_ ? installed_ : made_.get();
  }

  // app_main's object (not owned); null when it takes it down.
  void install(T* object) { installed_ = object; }
  // An object of the slot's own in front of the installed one; null drops it.
  void replace(std::unique_ptr<T> object) { override_ = std::move(object); }

 private:
  T& missing() {
    constexpr bool makes = Policy == WhenMissing::FirstUse || kIsRelease;
    if constexpr (makes) {
      // An interface has no object of its own to make: its slot names the stand-in to make.
      if (make_) {
        made_ = make_();
        return *made_;
      }
      if constexpr (std::is_default_constructible_v<T>) {
        made_ = std::make_unique<T>();
        return *made_;
      }
    }
    std::fprintf(stderr, "%s was used before app_main built it\n", name_);
    std::abort();
  }

  const char* name_;
  Maker make_;
  T* installed_ = nullptr;
  std::unique_ptr<T> override_;
  std::unique_ptr<T> made_;  // made on first use; the installed object goes in front of it
};

}  // namespace app
