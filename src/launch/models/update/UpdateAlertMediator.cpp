/*
 * Fills the app-update alert and keeps it in step with the download. onCreate finds the nodes,
 * remembers their designed positions, copies the offer from UpdateManager and adds award and
 * banner; after that setStatus redraws buttons and text whenever a launcher message brings a new
 * status. Button titles tie the two halves together: they decide which buttons are shown, and
 * onClicked picks its action by them. A click itself does not redraw the alert.
 */
#include "src/launch/models/update/UpdateAlertMediator.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/configs/LaunchStringConfig.h"
#include "src/launch/models/update/UpdateManager.h"
#include "src/launch/utils/LaunchLog.h"
#include "src/launch/utils/LaunchNodeEx.h"
#include "src/launch/utils/LaunchUtils.h"

namespace launch {
namespace {

constexpr std::string_view kDownloadMessages[] = {"e_did_download_start", "e_did_download_update_progress",
                                                  "e_did_download_pause", "e_did_download_finished",
                                                  "e_did_download_fail"};

UpdateManager& manager() { return gLaunchMgr().getUpdateManager(); }

// The picture kinds the banner may be; anything else is stored as ".png".
std::string pictureExtension(std::string_view url) {
  // The query and fragment are cut off first, so "pic/a.JPG?v=2" ends as ".jpg".
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  std::size_t dot = path.rfind('.');
  // A dot with a slash somewhere after it belongs to a host or folder name, as in "v1.2/banner",
  // and is no extension.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return ".png";
  std::string ext(path.substr(dot));
  // The unsigned parameter matters: tolower is undefined for negative values, which a plain char
  // above 127 can have.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg" || ext == ".jpeg" ? ext : ".png";
}

bool looksLikePicture(std::string_view bytes) {
  // The opening bytes of PNG and JPEG files. They are tested whatever the address ends in, so that
  // an error page sent with status 200 is not stored as the banner.
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xff\xd8\xff");
}

int countOf(const nlohmann::ordered_json& entry) {
  const auto it = entry.find("count");
  if (it == entry.end()) return 0;
  // A fraction is cut to a whole number, so 2.7 gives 2; a count sent as a string gives 0.
  if (it->is_number()) return it->get<int>();
  return 0;
}

void setText(engine::Node* node, const std::string& text) {
  // The cast gives null for a null node or one that is not a Text, so a layout without the label
  // is simply passed over.
  if (auto* t = dynamic_cast<engine::ui::Text*>(node)) t->setString(text);
}

void hide(engine::Node* node) {
  if (node) node->setVisible(false);
}

}  // namespace

std::string_view UpdateAlertMediator::layoutFor(bool hasAward, bool hasBanner) {
  if (hasAward) return hasBanner ? kLayoutBannerAward : kLayoutAward;
  return hasBanner ? kLayoutBanner : kLayoutPlain;
}

std::string UpdateAlertMediator::bannerPath(std::string_view url) {
  // The same address always gives the same path, which is how addBanner finds a copy from an
  // earlier showing; a changed address gets a file of its own.
  return engine::FileUtils::getInstance().getWritablePath() + std::string(kBannerFolder) + LaunchUtils::md5(url) +
         pictureExtension(url);
}

UpdateAlertMediator::~UpdateAlertMediator() {
  if (bannerRequest_) engine::net::httpCancel(*bannerRequest_);
}

void UpdateAlertMediator::onCreate() {
  root_ = findViewByName("Panel_root");
  green_ = findViewByName<engine::ui::Button>("Button_green");
  yellow_ = findViewByName<engine::ui::Button>("Button_yellow");
  info_ = findViewByName<engine::ui::Text>("Text_info");
  title_ = findViewByName("alert_title");
  if (green_ && yellow_) {
    leftX_ = green_->getPositionX();
    rightX_ = yellow_->getPositionX();
    // Place of a button shown alone: 200 and 440 give 320.
    centreX_ = (leftX_ + rightX_) / 2;
  }
  // The sizes and heights taken here are the designed ones. updateInfoLabel computes from them
  // each time, so repeated calls do not add up.
  if (root_) rootSize_ = root_->getContentSize();
  if (title_) titleY_ = title_->getPositionY();
  if (info_) {
    infoY_ = info_->getPositionY();
    infoHeight_ = info_->getContentSize().height;
  }
  // One click function for both buttons: it acts on the title the button bears at the time.
  // The buttons may outlive the mediator: they reach it weakly.
  std::weak_ptr<Mediator> self = weak_from_this();
  for (engine::ui::Button* b : {green_, yellow_}) {
    if (!b) continue;
    // The handler keeps which button it serves, not the title, because titles change with the
    // status.
    const bool isGreen = b == green_;
    setClickHandler(*b, [self, isGreen](engine::ui::Widget*, engine::ui::TouchEventType) {
      if (auto m = std::static_pointer_cast<UpdateAlertMediator>(self.lock())) {
        // A copy, since onClicked takes a reference and a status change during the call may
        // rewrite the member.
        const std::string title = isGreen ? m->greenTitle_ : m->yellowTitle_;
        m->onClicked(title);
      }
    });
  }
  UpdateManager& m = manager();
  newVersion_ = m.getNewAppVer();
  forced_ = m.getNewAppForce().value_or(false);
  newInfo_ = m.getNewVerInfo().value_or("");
  addAward(m.getNewAppAward());
  addBanner(m.getNewAppBanner());
  // Must come after the version, force flag and notes are set, as drawing the buttons and the text
  // reads them.
  setStatus(m.getDownloadStatus());
  for (std::string_view name : kDownloadMessages) {
    // The five messages share one handler because only the status number inside counts, not the
    // name. A message without a whole-number status is ignored.
    regLaunchMsg(*this, [this](const MsgEvent& e) {
      const auto& msg = e.msg();
      if (const auto it = msg.find("status"); it != msg.end() && it->is_number_integer()) setStatus(it->get<int>());
    }, name);
  }
}

void UpdateAlertMediator::addAward(const std::optional<nlohmann::ordered_json>& list) {
  if (!list || !list->is_array()) return;
  // Two entries use the small pair of icons and hide the big one, a single entry does the reverse.
  // With any other number the layout stays as designed.
  if (list->size() == 2) {
    hide(findViewByName("ImageView_goldBig"));
    hide(findViewByName("BitmapFontLabel_goldBig"));
    for (const auto& entry : *list) {
      if (!entry.is_object()) continue;
      const int id = entry.value("id", 0);
      if (id == 1) setText(findViewByName("BitmapFontLabel_goldSmall"), std::to_string(countOf(entry)));
      if (id == 2) setText(findViewByName("BitmapFontLabel_diamondSmall"), std::to_string(countOf(entry)));
    }
  } else if (list->size() == 1 && (*list)[0].is_object()) {
    const auto& entry = (*list)[0];
    for (const char* name : {"BitmapFontLabel_goldSmall", "ImageView_goldSmall", "BitmapFontLabel_diamondSmall",
                             "ImageView_diamondSmall", "LineSprite"}) {
      hide(findViewByName(name));
    }
    if (auto* big = findViewByName<engine::ui::ImageView>("ImageView_goldBig")) {
      // The layout's own picture serves for the other ids; only id 2 needs the texture changed.
      if (entry.value("id", 0) == 2) {
        big->loadTexture("launch_update_award_icon_02.png", engine::ui::TextureResType::Plist);
      }
      big->setScale(1.2f);
    }
    setText(findViewByName("BitmapFontLabel_goldBig"), std::to_string(countOf(entry)));
  }
}

void UpdateAlertMediator::addBanner(const std::optional<std::string>& url) {
  if (!url) return;
  // Opened only as a web address; the copy's name is a digest, never a part of the address.
  if (!app::bridge::isOpenableUrl(*url)) {
    print_launch("banner address refused");
    return;
  }
  const std::string path = bannerPath(*url);
  if (LaunchUtils::isFileExists(path)) {
    showBanner(path);
    return;
  }
  std::weak_ptr<Mediator> self = weak_from_this();
  bannerRequest_ = LaunchUtils::createHTTPRequest(
      [self, path](const engine::net::HttpResponse& r) {
        auto m = std::static_pointer_cast<UpdateAlertMediator>(self.lock());
        if (!m) return;
        // The request is over, so the destructor must find nothing to cancel.
        m->bannerRequest_.reset();
        if (r.status != 200 || !looksLikePicture(r.body)) return;  // the placeholder stays
        const std::string folder = engine::FileUtils::getInstance().getWritablePath() + std::string(kBannerFolder);
        // The file is written before it is shown because showBanner loads the picture by its path.
        if (!LaunchUtils::createDirectory(folder) || !LaunchUtils::writeFile(path, r.body)) return;
        m->showBanner(path);
      },
      *url);
}

void UpdateAlertMediator::showBanner(const std::string& path) {
  engine::Node* placeholder = findViewByName("ImageView_banner");
  engine::Node* panel = findViewByName("Panel_banner");
  if (!panel) return;
  auto picture = engine::Sprite::create(path);
  picture->setName("banner_picture");
  // The picture takes the placeholder's position and anchor, and the placeholder is hidden only at
  // this point, so it remains visible when no picture arrives.
  if (placeholder) {
    picture->setPosition(placeholder->getPosition());
    picture->setAnchorPoint(placeholder->getAnchorPoint());
    placeholder->setVisible(false);
  }
  panel->addChild(picture);
}

void UpdateAlertMediator::setStatus(int status) {
  // Progress messages repeat the same status many times; only a change redraws. shown_ is empty at
  // first, so the first call is never skipped, even for NONE.
  if (shown_ && *shown_ == status) return;
  shown_ = status;
  updateButtons(status);
  updateInfoLabel(status);
}

void UpdateAlertMediator::updateButtons(int status) {
  greenTitle_ = std::string(StrUpdateBtnTitle(forced_, status, kLeftButton));
  yellowTitle_ = std::string(StrUpdateBtnTitle(forced_, status, kRightButton));
  auto apply = [](engine::ui::Button* b, const std::string& title) {
    if (!b) return;
    // An empty title means the status has no use for this button; it is then hidden and disabled,
    // and its old label stays unseen.
    const bool on = !title.empty();
    // The qualifier is needed: inside a member function the plain name would find the mediator's
    // own findViewByName, which does not take a node to search in.
    if (on) setText(launch::findViewByName(*b, "text_title"), title);
    b->setVisible(on);
    b->setEnabled(on);
  };
  apply(green_, greenTitle_);
  apply(yellow_, yellowTitle_);
  const bool both = !greenTitle_.empty() && !yellowTitle_.empty();
  // Both positions are set on each change, so a button that was centred alone returns to its side
  // when the other one appears.
  if (green_) green_->setPositionX(both ? leftX_ : centreX_);
  if (yellow_) yellow_->setPositionX(both ? rightX_ : centreX_);
}

void UpdateAlertMediator::updateInfoLabel(int status) {
  if (!info_) return;
  std::string text(StrUpdateInfo(status));
  // Only the opening text has a place for the version and is followed by the release notes; the
  // other statuses show their text as it is.
  if (status == DownloadStatus::NONE) {
    // The version is put in by plain substitution: it is outside text, never a format.
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, newVersion_);
    if (!newInfo_.empty()) text += "\n" + newInfo_;
  }
  info_->setString(text);
  if (status != DownloadStatus::NONE || !root_) return;
  // The panel grows with the text; the title and the text keep their distance from its top.
  const float grow = std::max(0.f, info_->getContentSize().height - infoHeight_);
  root_->setContentSize({rootSize_.width, rootSize_.height + grow});
  if (title_) title_->setPositionY(titleY_ + grow);
  info_->setPositionY(infoY_ + grow);
}

// The literals must equal the titles from StrUpdateBtnTitle character for character; a title that
// matches none does nothing. Leaving, postponing and hiding are only announced on the launcher
// bus, while download, install and resume go directly to UpdateManager.
void UpdateAlertMediator::onClicked(const std::string& title) {
  UpdateManager& m = manager();
  if (title == "退出游戏") {
    sendLaunchMsg("e_update_alert_exit");
  } else if (title == "稍后更新" || title == "暂不安装") {
    sendLaunchMsg("e_update_alert_cancel");
  } else if (title == "隐藏弹窗") {
    sendLaunchMsg("e_update_alert_hide");
  } else if (title == "立即更新") {
    m.startDownload();  // the alert changes when the host reports
  } else if (title == "立即安装") {
    m.install();
  } else if (title == "继续下载") {
    m.resumeDownload();
  }
}

}  // namespace launch
