#include "src/app/views/alert/side/SideAds.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views::side {
namespace {

class NoVideos final : public VideoAds {
 public:
  // False promises that no ad message will follow, so the caller has nothing to wait for.
  bool showVideoAd(int, const Value&) override { return false; }
  std::optional<Value> getAdInfoByPositionId(int) override { return std::nullopt; }
  bool checkAdAllowShowByPositionId(int, int) override { return false; }
};

class NoPanels final : public AdPanels {
 public:
  void loadAndShowAd(int, int, const Value&) override {}
  void setAdVisible(int, int, bool) override {}
  void clearAd(int, int) override {}
  void didAdCloseSuccess(int, int, const std::string&) override {}
};

ServiceSlot<VideoAds, WhenMissing::FirstUse>& videoSlot() {
  // Built on the first call, so even another file's static initialiser finds a constructed slot.
  static ServiceSlot<VideoAds, WhenMissing::FirstUse> s("video ads", []() -> std::unique_ptr<VideoAds> {
    return std::make_unique<NoVideos>();
  });
  return s;
}

ServiceSlot<AdPanels, WhenMissing::FirstUse>& panelSlot() {
  static ServiceSlot<AdPanels, WhenMissing::FirstUse> s("ad panels", []() -> std::unique_ptr<AdPanels> {
    return std::make_unique<NoPanels>();
  });
  return s;
}

}  // namespace

VideoAds& videoAds() { return videoSlot().get(); }
// The overloads differ only in pointer type: a bare nullptr is ambiguous and needs a cast.
void installService(VideoAds* ads) { videoSlot().install(ads); }
void replaceService(std::unique_ptr<VideoAds> ads) { videoSlot().replace(std::move(ads)); }

AdPanels& adPanels() { return panelSlot().get(); }
void installService(AdPanels* panels) { panelSlot().install(panels); }
// The caller gives up ownership here, unlike with the raw pointer above.
void replaceService(std::unique_ptr<AdPanels> panels) { panelSlot().replace(std::move(panels)); }

}  // namespace app::views::side
