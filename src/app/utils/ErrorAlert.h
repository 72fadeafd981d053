#pragma once
// The alert of development builds that shows an error the error handler caught. The game's
// controllers show theirs from the "on.debug" message, so nothing installs one: the stand-in
// shows nothing, and a test puts its own in front.
#include <memory>
#include <string_view>

namespace app {

class ErrorAlert {
 public:
  virtual ~ErrorAlert() = default;
  virtual void showErrorAlert(std::string_view title, std::string_view text) = 0;
};

ErrorAlert& errorAlert();
// An object of a test's own in front; null drops it.
void replaceService(std::unique_ptr<ErrorAlert> alert);

}  // namespace app
