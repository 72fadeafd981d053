#pragma once
// The app-update alert on one of its four layouts: the question with the new version, the award
// and the banner picture, and two buttons whose titles follow the force flag and the state of the
// host's package download.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "engine/net/HttpClient.h"
#include "src/launch/views/Mediator.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace launch {

class UpdateAlertMediator : public Mediator {
 public:
  static constexpr std::string_view kLayoutPlain = "ccs/launch/update/node_update_alert";
  static constexpr std::string_view kLayoutAward = "ccs/launch/update/node_update_award_alert";
  static constexpr std::string_view kLayoutBanner = "ccs/launch/update/node_update_banner_alert";
  static constexpr std::string_view kLayoutBannerAward = "ccs/launch/update/node_update_banner_award_alert";
  // The banner cache: its own folder below the writable one, off the search path.
  static constexpr std::string_view kBannerFolder = "launch_banner/";

  static std::string_view layoutFor(bool hasAward, bool hasBanner);
  // Writable folder + kBannerFolder + md5 of the whole address + a picture extension.
  static std::string bannerPath(std::string_view url);

  ~UpdateAlertMediator() override;

  // Applies a download status; nothing when it is the one shown.
  void setStatus(int status);
  std::optional<int> getShownStatus() const { return shown_; }
  // What a tap on a button bearing that title does.
  void onClicked(const std::string& title);

 protected:
  friend class Mediator;
  using Mediator::Mediator;
  void onCreate() override;

 private:
  void addAward(const std::optional<nlohmann::ordered_json>& list);
  void addBanner(const std::optional<std::string>& url);
  void showBanner(const std::string& path);
  void updateButtons(int status);
  void updateInfoLabel(int status);

  engine::ui::Button* green_ = nullptr;
  engine::ui::Button* yellow_ = nullptr;
  engine::ui::Text* info_ = nullptr;
  engine::Node* root_ = nullptr;
  engine::Node* title_ = nullptr;
  float leftX_ = 0, rightX_ = 0, centreX_ = 0;
  std::string greenTitle_, yellowTitle_;
  // Panel_root as designed, to grow it with the info text.
  engine::Size rootSize_;
  float titleY_ = 0, infoY_ = 0, infoHeight_ = 0;
  bool forced_ = false;
  std::string newVersion_, newInfo_;
  std::optional<int> shown_;
  std::optional<engine::net::HttpRequestId> bannerRequest_;
};

}  // namespace launch
