/*
 * Keeps a list of area names and a 0-based index into it, and shows the name at that index in a
 * label. The two step buttons move the index with wrap-around and then call refresh, which is what
 * brings the label up to date. The confirm button only calls the target, which has to take the
 * node away and read getArea itself.
 */
#include "src/app/views/public/AreaSelectNode.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"

namespace app::views {

namespace {

using json = nlohmann::ordered_json;

const char* const kDefaultAreas[] = {"北京", "上海", "广东", "浙江", "江苏", "四川", "湖北", "其他"};

std::shared_ptr<uikit::KVButton> addButton(engine::Node& parent, const char* title, float x, float y) {
  auto button = uikit::createButtonWithType(0, std::string(title));
  button->setName(title);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(x, y);
  parent.addChild(button, 2);
  return button;
}

}  // namespace

AreaSelectNode::AreaSelectNode(const mvc::ViewArgs& args) {
  // Entries that are not strings are dropped. A given but empty list stays empty; the default
  // names serve only when there is no array.
  if (args.is_object() && args.contains("areas") && args["areas"].is_array()) {
    for (const json& area : args["areas"])
      if (area.is_string()) areas_.push_back(area.get<std::string>());
  } else {
    areas_.assign(std::begin(kDefaultAreas), std::end(kDefaultAreas));
  }
  if (args.is_object() && args.contains("index") && args["index"].is_number_integer() && !areas_.empty()) {
    const auto n = static_cast<std::int64_t>(areas_.size());
    // Turns the 1-based start into an index inside the list, wrapping in both directions. With 8
    // areas, 1 gives 0, 9 gives 0, and 0 gives (-1 + 8) % 8 = 7. The second modulo is needed
    // because % keeps the sign of a negative number. An empty list is kept out above, as it would
    // divide by zero.
    index_ = static_cast<int>(((args["index"].get<std::int64_t>() - 1) % n + n) % n);
  }

  setContentSize({kWidth, kHeight});
  setAnchorPoint({0.5f, 0});
  addChild(engine::LayerColor::create({235, 235, 235, 255}, kWidth, kHeight), 0);
  ex::TTFLabelParams title;
  title.text = "选择地区";
  title.size = 30;
  title.color = ex::rgb(51, 51, 51);
  auto caption = ex::newTTFLabel(title);
  caption->setAnchorPoint({0.5f, 0.5f});
  caption->setPosition(kWidth / 2, kHeight - 30);
  addChild(caption, 1);

  ex::TTFLabelParams shown;
  shown.size = 34;
  shown.color = ex::rgb(200, 60, 40);
  label_ = ex::newTTFLabel(shown);
  label_->setAnchorPoint({0.5f, 0.5f});
  label_->setPosition(kWidth / 2, kHeight - 90);
  addChild(label_, 1);

  addButton(*this, "上一个", 110, 50)->setClickedListener([this](uikit::KVButton&, bool) { frontOnClicked(); });
  addButton(*this, "确定", kWidth / 2, 50)->setClickedListener([this](uikit::KVButton&, bool) { closeOnClicked(); });
  addButton(*this, "下一个", kWidth - 110, 50)->setClickedListener([this](uikit::KVButton&, bool) { nextOnClicked(); });
  refresh();
}

std::string AreaSelectNode::getArea() const {
  return areas_.empty() ? std::string() : areas_[static_cast<std::size_t>(index_)];
}

void AreaSelectNode::frontOnClicked() {
  if (areas_.empty()) return;
  // Adding the size before subtracting keeps the value from going negative: from 0 of 8 it is 7 %
  // 8 = 7, the last area.
  index_ = (index_ + static_cast<int>(areas_.size()) - 1) % static_cast<int>(areas_.size());
  refresh();
}

void AreaSelectNode::nextOnClicked() {
  if (areas_.empty()) return;
  index_ = (index_ + 1) % static_cast<int>(areas_.size());
  refresh();
}

void AreaSelectNode::closeOnClicked() {
  // Without a target the button does nothing.
  if (target_) target_->closeOnClicked();
}

void AreaSelectNode::refresh() {
  if (label_) label_->setString(getArea());
}

}  // namespace app::views
