/*
 * Builds the whole dialog once, in the constructor: a bold header row goes into the title panel, a
 * table with one row per level record goes into a scroll view, and two labels get the player's own
 * figures. The header and the table rows both come from newCellNode, so their columns line up when
 * the two panels are equally wide. Level records and user data are read from the lobby sources at
 * that moment, and nothing here refreshes them later. A panel, label or button that the layout
 * lacks is skipped.
 */
#include "src/app/views/alert/LevelInfoAlertLayer.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// Strings are taken without the quotes dump() would add, and numbers are printed as JSON writes
// them. A missing key, null or any other type gives an empty text.
std::string textOf(const json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return {};
}

void addLine(engine::Node& parent, float x, float y, float w, float h) {
  auto line = engine::LayerColor::create(LevelInfoAlertLayer::kLineColor, w, h);
  line->setPosition(x, y);
  parent.addChild(line);
}

}  // namespace

LevelInfoAlertLayer::LevelInfoAlertLayer(const json&) {
  setName("LevelInfoAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kLevelLayout);
  // Without a layout scroll_ stays null, so getScrollView() can return null.
  if (!layout_) return;
  engine::Node& root = *layout_;

  if (auto* title = ex::findViewByName(root, "pnlTitle")) {
    const engine::Size size = title->getContentSize();
    auto header = newCellNode(size.width, kRowHeight, "段位", "积分", true);
    header->setName("node_level_header");
    header->setPosition(0, (size.height - kRowHeight) / 2);
    title->addChild(header);
  }
  if (auto* area = ex::findViewByName(root, "pnlScroll")) {
    const engine::Size size = area->getContentSize();
    auto table = createInfoNode(size.width, kRowHeight);
    scroll_ = engine::ui::ScrollView::create();
    scroll_->setDirection(engine::ui::ScrollDirection::Vertical);
    scroll_->setBounceEnabled(true);
    scroll_->setContentSize(size);
    // The container is as high as the table: ten rows make 462, so an area 600 high puts the table
    // at y = 138, while an area 400 high puts it at 0 and scrolls.
    scroll_->setInnerContainerSize(table->getContentSize());
    // A table shorter than the area starts at its top.
    table->setPosition(0, std::max(0.0f, size.height - table->getContentSize().height));
    scroll_->addContent(table);
    scroll_->jumpToTop();
    area->addChild(scroll_);
  }

  ILobbySources& sources = lobbySources();
  const json user = sources.getUserData();
  const auto level = user.find("level");
  std::optional<json> row;
  // A level that is absent or not a number leaves row empty, and the title label then shows its
  // prefix alone.
  if (level != user.end() && level->is_number()) row = sources.getLevelData(fields::smallIntValue(*level, 0));
  if (auto* dw = ex::findViewByName<engine::ui::Text>(root, "lab_dw"))
    dw->setString("积分段位：" + (row ? textOf(*row, "title") : std::string()));
  if (auto* exp = ex::findViewByName<engine::ui::Text>(root, "lab_exp")) {
    const std::string points = textOf(user, "exp");
    exp->setString("当前积分：" + (points.empty() ? std::string("0") : points));
  }
  if (auto* close = ex::findViewByName<engine::ui::Button>(root, "btnClose"))
    ex::setClickHandler(*close, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { this->close(); }});
}

std::shared_ptr<engine::Node> LevelInfoAlertLayer::createInfoNode(float width, float rowHeight) {
  const std::vector<json> rows = lobbySources().getLevelConfigs();
  const float n = static_cast<float>(rows.size());
  auto table = std::make_shared<engine::Node>();
  table->setName("node_level_table");
  // The extra kLine is room above the top row. With three rows the height is 140 and the cells
  // start at y = 92, 46 and 0.
  table->setContentSize({width, rowHeight * n + kLine});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto cell = newCellNode(width, rowHeight, textOf(rows[i], "title"), textOf(rows[i], "exp"));
    // Row i (from 1) is centred at 46 n - (i - 0.5) 46 from the bottom: the first row on top.
    const float centre = rowHeight * n - (static_cast<float>(i) + 0.5f) * rowHeight;
    cell->setPosition(0, centre - rowHeight / 2);
    table->addChild(cell);
  }
  return table;
}

std::shared_ptr<engine::Node> LevelInfoAlertLayer::newCellNode(float width, float height, const std::string& left,
                                                               const std::string& right, bool bold) {
  auto cell = std::make_shared<engine::Node>();
  cell->setContentSize({width, height});
  addLine(*cell, 0, 0, width, kLine);
  addLine(*cell, 0, height - kLine, width, kLine);
  // For a width of 600 the vertical lines start at x = 0, 299 and 598, so the last one ends
  // exactly at the edge. Stacked rows do not share a horizontal line: one row's top line and the
  // next row's bottom line touch and look 4 px thick.
  for (float x : {0.0f, width / 2 - kLine / 2, width - kLine}) addLine(*cell, x, 0, kLine, height);
  const std::pair<float, const std::string*> texts[] = {{width / 4, &left}, {width * 3 / 4, &right}};
  for (const auto& [x, text] : texts) {
    ex::TTFLabelParams params;
    params.text = *text;
    params.size = kTextSize;
    params.color = kTextColor;
    params.align = engine::TextHAlign::Center;
    auto label = ex::newTTFLabel(params);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(x, height / 2 - 5);
    if (bold) label->enableBold();
    cell->addChild(label);
  }
  return cell;
}

}  // namespace app::views
