/*
 * Holds the single slot through which callers reach the loading cover. Its fallback factory makes
 * a NoCover, whose methods are empty, so callers need no null check. Installing passes a bare
 * pointer, while replacing hands over ownership.
 */
#include "src/app/views/alert/LoadingCover.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoCover final : public LoadingCover {
 public:
  void showLoading(std::string_view, float, float) override {}
  void hideLoading() override {}
};

ServiceSlot<LoadingCover, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<LoadingCover, WhenMissing::FirstUse> s("loading cover", []() -> std::unique_ptr<LoadingCover> {
    return std::make_unique<NoCover>();
  });
  return s;
}

}  // namespace

LoadingCover& loadingCover() { return slot().get(); }
void installService(LoadingCover* cover) { slot().install(cover); }
void replaceService(std::unique_ptr<LoadingCover> cover) { slot().replace(std::move(cover)); }

}  // namespace app::views
