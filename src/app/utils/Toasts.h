#pragma once
// Short messages on the current screen: a text, or a row of the toast-text table by its id.
// app_main installs the one that shows them on the running controller's toast layer; before
// that (and in a test that installs none) they go to the log, so a toast never needs a screen.
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class Toasts {
 public:
  static constexpr float kDefaultSeconds = 3;

  virtual ~Toasts() = default;
  virtual void showToast(std::string_view text, float seconds) = 0;
  // The row's text with its placeholders filled from `params`; nothing when the id has no row.
  virtual void showToastById(int toastId, const nlohmann::ordered_json& params) = 0;

  void showToast(std::string_view text) { showToast(text, kDefaultSeconds); }
  void showToastById(int toastId) { showToastById(toastId, nullptr); }
};

Toasts& toasts();
// app_main's object (not owned); null takes it down.
void installService(Toasts* toasts);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<Toasts> toasts);

}  // namespace app
