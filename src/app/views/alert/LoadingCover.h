#pragma once
// The running screen's loading cover, which blocks taps while a request is out. app_main
// installs the one on the current controller; without it (no screen, a test that installs none)
// showing and hiding do nothing.
#include <memory>
#include <string_view>

namespace app::views {

class LoadingCover {
 public:
  virtual ~LoadingCover() = default;
  // Shown after `delaySeconds`, taken down by itself after `timeoutSeconds`.
  virtual void showLoading(std::string_view text, float delaySeconds, float timeoutSeconds) = 0;
  virtual void hideLoading() = 0;
};

LoadingCover& loadingCover();
// app_main's object (not owned); null takes it down.
void installService(LoadingCover* cover);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<LoadingCover> cover);

}  // namespace app::views
