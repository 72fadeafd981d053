/*
 * Shows one notice record as a scrolling column of texts, pictures and gaps, with an optional
 * button beneath. The constructor builds the frame, the scroll view and the button; update() then
 * adds one content item a frame and lays the column out again until the list is used up. A tap on
 * the button looks up the record's action, checks the link if it opens a web page, and passes the
 * action to the current controller. Record fields of the wrong type are skipped or replaced by
 * defaults.
 */
#include "src/app/views/alert/NoticeAlertLayer.h"

#include <algorithm>

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/ButtonConfig.h"
#include "src/app/configs/EventActionConfig.h"
#include "src/app/controllers/protocals/ActionProtocal.h"
#include "src/app/ex/GlobalHelpers.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/utils/AppLog.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// Reads a "#" with six hex digits: "#401800" gives 64, 24, 0, which is also the default for other
// input.
engine::Color4B colourOf(const json& item) {
  const std::string c = red::textOf(item, "color");
  if (c.size() == 7 && c[0] == '#') {
    char* end = nullptr;
    const unsigned long v = std::strtoul(c.c_str() + 1, &end, 16);
    // strtoul stops at the first character that is not a hex digit, so "#12zz56" fails this test
    // and gets the default colour.
    if (end && *end == '\0')
      return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
  }
  return {64, 24, 0, 255};
}

// A number out of range is replaced by the fallback, not clamped: a text size of 300 against a
// limit of 200 becomes 24.
float boundedNumber(const json& item, const char* key, float fallback, float most) {
  if (!red::hasNumber(item, key)) return fallback;
  const double v = item[key].get<double>();
  return std::isfinite(v) && v >= 0 && v <= most ? static_cast<float>(v) : fallback;
}

// Gives what stands between "://" and the next slash, question mark or hash, with any port and in
// the case it was written. An empty result means that there is no usable host.
std::string hostOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return {};  // no user part in a notice link
  return std::string(rest);
}

}  // namespace

json NoticeRecord::getContentTable() const {
  auto it = data.find("content");
  return it != data.end() && it->is_array() ? *it : json::array();
}

std::optional<std::string> NoticeRecord::getBtnTitle() const {
  auto it = data.find("btnTitle");
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<json> NoticeRecord::getActionInfoTable() const {
  auto it = data.find("actionInfo");
  if (it == data.end() || !it->is_object()) return std::nullopt;
  return *it;
}

// An https link needs only a host, while an http link must have the same host as the resource
// root. Other schemes are refused. If the root has no host, no http link passes, because the
// link's own host may not be empty.
bool noticeLinkAllowed(std::string_view link, std::string_view resourceRoot) {
  if (link.starts_with("https://")) return !hostOf(link).empty();
  if (!link.starts_with("http://")) return false;
  const std::string host = hostOf(link);
  return !host.empty() && host == hostOf(resourceRoot);
}

NoticeAlertLayer::NoticeAlertLayer(const json& record) {
  setName("NoticeAlertLayer");
  setId(kNoticeId);
  record_.data = record.is_object() ? record : json::object();
  content_ = record_.getContentTable();
  setEnableBackKeyToClose(false);
  addBlockLayer();
  auto board = addFittedBoard({975, 592});

  auto frame = std::make_shared<AlertFrameNode>(json{{"title", "公  告"}, {"close", true}, {"frameSize", {975, 592}}});
  frame_ = frame;
  board->addChild(frame);

  const std::optional<std::string> title = record_.getBtnTitle();
  const bool withButton = title && !title->empty();
  scroll_ = engine::ui::ScrollView::create();
  scroll_->setDirection(engine::ui::ScrollDirection::Vertical);
  scroll_->setBounceEnabled(true);
  // With a button the view starts at 129 and is 396 high, which clears the button placed at 30;
  // without one it starts at 20 and is 496 high. Its top edge is then at 525 or 516 on the 592
  // high board.
  scroll_->setContentSize({kScrollWidth, withButton ? 396.0f : 496.0f});
  scroll_->setPosition(13.5f, withButton ? 129.0f : 20.0f);
  board->addChild(scroll_, 2);
  // The page reaches under the frame's close button.
  frame_->raiseCloseNode(*board, 4);

  if (withButton) {
    const auto action = record_.getActionInfoTable();
    const auto id = action ? std::optional<int>(static_cast<int>(red::intOf(*action, "id", -1))) : std::nullopt;
    const bool known = id && ActionProtocal::isExistActionById(*id);
    // A button whose action is missing or unknown gets the plain confirm title, in keeping with
    // buttonOnClicked, which then only closes the notice.
    auto button = uikit::createButtonWithType(kNewYellowButton, uikit::ButtonTitle(known ? *title : std::string("确   定")));
    if (button) {
      button->setName("btnNotice");
      button->setAnchorPoint({0.5f, 0});
      button->setPosition(487.5f, 30);
      button->setClickedListener([this](uikit::KVButton&, bool) { buttonOnClicked(); });
      button_ = button;
      board->addChild(button_, 3);
    }
  }
  scheduleUpdate();
}

void NoticeAlertLayer::onEnter() {
  AlertLayerBase::onEnter();
  // Makes this dialog the frame's target, so that a tap on its close button reaches
  // frameNodeDidClickedClose.
  frame_->setTarget(this);
}

void NoticeAlertLayer::update(float) {
  // Updates stop on the frame after the last item: three items take three frames and the fourth
  // unschedules. An item that addItem skips still uses up its frame.
  if (next_ >= content_.size()) {
    unscheduleUpdate();
    return;
  }
  addItem(content_[next_++]);
  layoutItems();
}

// The first matching key decides the kind: text, then image, then space. An item with none of them
// adds nothing to the column.
void NoticeAlertLayer::addItem(const json& item) {
  if (!item.is_object()) return;
  std::shared_ptr<engine::Node> node;
  if (item.contains("text") && item["text"].is_string()) {
    auto label = engine::Label::create(item["text"].get<std::string>(), {}, boundedNumber(item, "size", 24, 200));
    label->setTextColor(colourOf(item));
    // A height of 0 lets the text wrap at this width and grow downwards; layoutItems reads the
    // height that results.
    label->setDimensions(kScrollWidth - 50, 0);
    const std::string align = red::textOf(item, "align");
    label->setHorizontalAlignment(align == "居中"     ? engine::TextHAlign::Center
                                  : align == "右对齐" ? engine::TextHAlign::Right
                                                      : engine::TextHAlign::Left);
    node = label;
  } else if (item.contains("image") && item["image"].is_string()) {
    // The size comes from the record and not from the picture, so the item's place in the column
    // does not depend on the picture having loaded.
    const float w = boundedNumber(item, "width", 100, 2000), h = boundedNumber(item, "height", 100, 4000);
    auto holder = std::make_shared<engine::Node>();
    holder->setContentSize({w, h});
    auto url = ex::NetImageUrl(item["image"].get<std::string>());
    auto picture = uikit::NetImage::create(url.value_or(""), std::string(uikit::kDefaultNetImagePicture));
    picture->setContentSize({w, h});
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(w / 2, h / 2);
    holder->addChild(picture);
    node = holder;
  } else if (red::hasNumber(item, "space")) {
    node = std::make_shared<engine::Node>();
    node->setContentSize({kScrollWidth, boundedNumber(item, "space", 0, 4000)});
  }
  if (!node) return;
  // The anchor is the top centre, so layoutItems can use the running top edge directly as the
  // item's y.
  node->setAnchorPoint({0.5f, 1});
  items_.push_back(node);
  scroll_->addContent(node);
}

void NoticeAlertLayer::layoutItems() {
  float total = 0;
  // Positions count from the bottom, so the whole column is placed again whenever an item makes it
  // taller. In a view 396 high, items of 100 and 200 go to 396 and 296; once the total is 600, the
  // first one goes to 600.
  for (const auto& item : items_) total += item->getContentSize().height;
  const float viewHeight = scroll_->getContentSize().height;
  // A short page starts at the top of the view.
  float top = std::max(total, viewHeight);
  for (const auto& item : items_) {
    item->setPosition(kColumnX, top);
    top -= item->getContentSize().height;
  }
  scroll_->setInnerContainerSize({kScrollWidth, total});
}

void NoticeAlertLayer::buttonOnClicked() {
  print_app("notice button: 点击前往");
  const auto action = record_.getActionInfoTable();
  // A missing action is given as -1, which must not be a known action id, because action is
  // dereferenced after the check below.
  const int id = action ? static_cast<int>(red::intOf(*action, "id", -1)) : -1;
  if (!ActionProtocal::isExistActionById(id)) {
    close();
    return;
  }
  const json params = action->value("params", json::object());
  // Only the action that opens a web link has its target checked; other actions go on with their
  // parameters as they came.
  if (id == EventActionId::kOpenWebLink &&
      !noticeLinkAllowed(red::textOf(params, "link"), launchGlobals().resPath)) {
    print_app("notice: refused link");
    close();
    return;
  }
  // The notice is taken down before the action runs, and the action uses only the local id and
  // params. This path calls hide directly, so an AlertCloseHandler is not told.
  hide(true);
  if (auto* controller = currentController()) controller->doEventAction(id, params);
}

void NoticeAlertLayer::frameNodeDidClickedClose(AlertFrameNode&) {
  print_app("notice button: 关闭");
  close();
}

void NoticeAlertLayer::close() {
  // A target that handles closing decides what happens next and has to take the notice down
  // itself, since hide is not called in that case.
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
