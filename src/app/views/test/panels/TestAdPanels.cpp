/*
 * Builds two read-only ad panels: a text table of slot configurations, and a view of the player's
 * ad counts with a grid of positions and a sliding table of daily statements. The first is
 * complete once constructed. The second copies its position records in the constructor, hooks up
 * its grids on first entry and fills the day table when a successful reply arrives. Both grids
 * draw their cells through the same delegate method, which tells them apart by tag.
 */
#include "src/app/views/test/panels/TestAdPanels.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/TransformActions.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/test/panels/TestPanelRules.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

constexpr engine::Color4B kWhite{255, 255, 255, 255};
// gridCellAtIndex picks the data source by these tags, so the two must stay different.
constexpr int kDayGridTag = 1;
constexpr int kPositionGridTag = 2;
// Ideographic spaces between the column names.
constexpr const char* kPositionHeader = "位置　广告配置信息　可曝次数　已曝次数　可领次数";
constexpr const char* kDayHeader = "日期　广告展数　广告点数　付费次数　付费金额　开局次数　结算次数";

void toast(std::string_view text) {
  toasts().showToast(text);
}

// A flag counts as set when it is present and not false.
bool flagSet(const nlohmann::ordered_json& record, const char* key) {
  if (!record.is_object()) return false;
  auto it = record.find(key);
  // Null counts as unset too. A number 0 is another JSON type than false, so it counts as set.
  return it != record.end() && !it->is_null() && *it != nlohmann::ordered_json(false);
}

std::string countText(const nlohmann::ordered_json& record, const char* key) {
  // A missing or non-numeric count shows as "nil", which keeps it apart from a real 0.
  return red::hasNumber(record, key) ? std::to_string(red::intOf(record, key)) : std::string("nil");
}

std::shared_ptr<uikit::GridViewLayer> oneColumnGrid(engine::Size view, engine::Size row, int tag) {
  auto grid = uikit::GridViewLayer::create();
  grid->setSize(view);
  grid->setColumn(1);
  grid->setCellSize(row);
  grid->setCellPaddingSize({0, 0});
  // Equal side paddings centre the row: a 960 wide row in a 980 wide view gets 10 on each side.
  grid->setViewPaddingRect({(view.width - row.width) / 2, 0, (view.width - row.width) / 2, 0});
  grid->setIsFillTopDown(true);
  grid->setAutoEnableScroll(true);
  grid->setTag(tag);
  return grid;
}

}  // namespace

// ---- Ad slots ----

TestAdIdLayer::TestAdIdLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  auto title = testpanels::panelLabel("广告位信息", 30, kWhite, {0.5f, 0.5f});
  title->setPosition(win.width / 2, win.height - 95);  // under the frame's title band
  addChild(title, 10);
  const auto& params = getParams();
  // The null default covers a missing entry and is caught by the object check below.
  const nlohmann::ordered_json configs = params.value("adIdConfigs", nlohmann::ordered_json());
  // Without slot configurations the panel shows only its title.
  if (!configs.is_object() || configs.empty()) return;
  float y = win.height - 160;
  for (const auto& item : configs.items()) {
    const auto& slot = item.value();
    const std::string texts[] = {
        "adNo = " + std::to_string(red::intOf(slot, "adNo")),
        "广告类型 = " + std::to_string(red::intOf(slot, "adType")),
        "广告位 = " + (slot.is_object() && slot.contains("adId") && slot["adId"].is_string()
                           ? slot["adId"].get<std::string>()
                           : std::to_string(red::intOf(slot, "adId"))),
        "没数据",  // no preloaded data in this game
        std::string("是否预加载 = ") + (flagSet(slot, "isPreLoad") ? "预加载" : "不预加载"),
    };
    float x = 20;
    for (const auto& text : texts) {
      auto label = testpanels::panelLabel(text, 20, kWhite);
      label->setPosition(x, y);
      addChild(label, 5);
      // Five equal columns between margins of 20: a 720 wide window gives steps of 136, so x runs
      // 20, 156, 292, 428, 564.
      x += (win.width - 40) / 5;
    }
    y -= 60;
  }
}

// ---- Ad information and day statements ----

TestAdLayer::TestAdLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  auto title = testpanels::panelLabel("个人广告信息 && 玩家活跃天信息", 30, kWhite, {0.5f, 0.5f});
  title->setPosition(win.width / 2, win.height - 95);  // under the frame's title band
  addChild(title, 10);
  adsInfo_ = getParams().value("adsInfo", nlohmann::ordered_json());
  // Without ad information this whole block is skipped and posGrid_ stays null, which is why later
  // uses of it are guarded. The day table below is built either way.
  if (adsInfo_.is_object()) {
    const auto last = UserDefaultManager::shared().getValueForKey("adLastExposureTime");
    const std::string lines[] = {
        "当天最大可领取次数：" + countText(adsInfo_, "maxAwardTimes"),
        "已领取次数：" + countText(adsInfo_, "awardedTimes"),
        "上次曝光时间：" + (last.is_number() ? KVTime::GetTimeString("%Y-%m-%d %H:%M:%S", red::intValue(last, 0))
                                             : std::string("nil")),
    };
    float y = win.height - 150;
    for (const auto& line : lines) {
      auto label = testpanels::panelLabel(line, 28, kWhite);
      label->setPosition(20, y);
      addChild(label, 5);
      y -= 40;
    }
    if (adsInfo_.contains("posList") && adsInfo_["posList"].is_array()) {
      for (const auto& p : adsInfo_["posList"]) {
        // Keeping only objects lets the cell code call value() on a record without a type error.
        // Grid indexes therefore count the kept records, not the entries of posList.
        if (p.is_object()) positions_.push_back(p);
      }
    }
    auto header = testpanels::panelLabel(kPositionHeader, 18, kWhite);
    // The three lines above took 40 each, so the header sits at win.height - 270.
    header->setPosition(30, y);
    addChild(header, 5);
    posGrid_ = oneColumnGrid({980, 380}, {960, 50}, kPositionGridTag);
    // The table keeps its geometry and is drawn smaller on a narrow screen.
    posGrid_->setScale(std::min(1.0f, (win.width - 20) / 980));
    posGrid_->setCellNumber(static_cast<int>(positions_.size()));
    // The scaled height is subtracted so that the grid's top stays 20 below the header at any
    // scale. On a 720 wide window the scale is 700 / 980, about 0.71, and the grid is about 271
    // high.
    posGrid_->setPosition(10, y - 20 - 380 * posGrid_->getScale());
    addChild(posGrid_, 5);
  }

  // The day table starts mostly off the right edge.
  dayTable_ = std::make_shared<engine::Node>();
  dayTable_->setContentSize({kDayTableWidth + 10, kDayTableHeight + 70});
  auto back = engine::ui::Scale9Sprite::create("#alert_bg_block_35.png");
  back->setContentSize({kDayTableWidth + 10, kDayTableHeight + 70});
  back->setAnchorPoint({0, 0});
  dayTable_->addChild(back, 0);
  auto dayHeader = testpanels::panelLabel(kDayHeader, 18, {0, 0, 0, 255});
  dayHeader->setPosition(15, kDayTableHeight + 40);
  dayTable_->addChild(dayHeader, 1);
  dayGrid_ = oneColumnGrid({kDayTableWidth, kDayTableHeight}, {626, 30}, kDayGridTag);
  dayGrid_->setPosition(5, 10);
  dayTable_->addChild(dayGrid_, 1);
  dayTable_->setScale(std::min(1.0f, (win.width - 20) / (kDayTableWidth + 10)));
  // Slid out, the table leaves a strip 60 wide on the screen; slid in, it is centred by its scaled
  // width. toggleDayTable moves between these two x values.
  dayOutX_ = win.width - 60;
  dayInX_ = (win.width - (kDayTableWidth + 10) * dayTable_->getScale()) / 2;
  dayTable_->setPosition(dayOutX_, (win.height - kDayTableHeight - 70) / 2);
  addChild(dayTable_, 6);

  slide_ = uikit::createButtonWithType(0, "<==活跃天信息");
  slide_->setName("btnSlide");
  slide_->setAnchorPoint({1, 0});
  slide_->setPosition(win.width - 20, 20);
  // The panel is looked up from the button at the tap, and a tap without one does nothing.
  slide_->setClickedListener([](uikit::KVButton& b, bool) {
    if (auto* layer = testpanels::panelOf<TestAdLayer>(&b)) layer->toggleDayTable();
  });
  addChild(slide_, 7);
}

void TestAdLayer::onEnter() {
  TestLayerBase::onEnter();
  // Entering again must not repeat the set-up. The day grid only gets its target here, as its rows
  // come later with the statement message.
  if (loaded_) return;
  loaded_ = true;
  dayGrid_->setTarget(this);
  if (posGrid_) {
    posGrid_->setTarget(this);
    posGrid_->reloadView();
  }
}

void TestAdLayer::registerMessages() {
  regMsg(
      *this,
      [this](const MsgEvent& e) {
        const auto& msg = e.msg();
        // A failed or malformed reply leaves the rows already shown in place.
        if (red::intOf(msg, "code") != 200 || !msg.contains("data") || !msg["data"].is_object()) return;
        const auto& data = msg["data"];
        days_ = testpanels::sortedDayStatements(data.contains("dayStatementList") ? data["dayStatementList"]
                                                                                   : nlohmann::ordered_json());
        // The cell count must follow days_ before the reload, since the grid asks for cells by
        // index.
        dayGrid_->setCellNumber(static_cast<int>(days_.size()));
        dayGrid_->reloadView();
      },
      "handle_user_day_statement_get_info");
  regMsg(
      *this,
      [this](const MsgEvent& e) {
        if (red::intOf(e.msg(), "code") == 200 && posGrid_) posGrid_->reloadView();
      },
      "handle_get_ad_award");
  regMsg(
      *this,
      [this](const MsgEvent& e) {
        // A missing id reads as -1 and is ignored. Otherwise the child is found by tag, 10012 for
        // position 12, and nothing happens when there is none.
        const auto id = red::intOf(e.msg(), "positionId", -1);
        if (id < 0) return;
        if (auto* shown = getChildByTag(static_cast<int>(10000 + id))) shown->removeFromParent();
      },
      "e_middle_ad_clear");
}

void TestAdLayer::toggleDayTable() {
  dayIn_ = !dayIn_;
  // Stops a slide still under way, so two moves never compete. MoveTo takes an absolute goal, so a
  // quick second tap turns the table back from wherever it is and still ends at the exact place.
  dayTable_->stopAllActions();
  dayTable_->runAction(engine::MoveTo::create(0.3f, {dayIn_ ? dayInX_ : dayOutX_, dayTable_->getPositionY()}));
  slide_->setTitleForState(dayIn_ ? "活跃天信息==>" : "<==活跃天信息");
}

// Serves both grids. Indexes count from 1, so record 0 of the vector is cell 1, and an index
// outside the data yields null instead of reading past the end.
std::shared_ptr<engine::Node> TestAdLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  engine::Size size = grid.getCellSize();
  auto cell = std::make_shared<engine::Node>();
  cell->setContentSize(size);
  if (grid.getTag() == kDayGridTag) {
    if (index < 1 || index > static_cast<int>(days_.size())) return nullptr;
    const auto cells = testpanels::dayStatementCells(days_[static_cast<std::size_t>(index - 1)]);
    float x = 4;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto label = testpanels::panelLabel(cells[i], 20, {0, 0, 0, 255});
      label->setName("labCell" + std::to_string(i + 1));
      label->setPosition(x, size.height / 2);
      cell->addChild(label);
      // The first column, the date, is wider than the rest: cells start at 4, 126, 210, 294 and so
      // on. These steps have to match the spacing of kDayHeader, which is one plain string.
      x += i == 0 ? 122 : 84;
    }
    return cell;
  }
  if (index < 1 || index > static_cast<int>(positions_.size())) return nullptr;
  const auto& position = positions_[static_cast<std::size_t>(index - 1)];
  auto id = testpanels::panelLabel(countText(position, "positionId"), 18, kWhite);
  id->setPosition(4, size.height / 2);
  cell->addChild(id);
  auto box = engine::ui::Scale9Sprite::create("#alert_bg_block_11.png");
  box->setContentSize({420, 44});
  box->setAnchorPoint({0, 0.5f});
  box->setPosition(50, size.height / 2);
  cell->addChild(box);
  auto info = testpanels::panelLabel(testpanels::adInfoListText(position.value("infoList", nlohmann::ordered_json())), 18,
                                     {0, 0, 0, 255});
  info->setPosition(56, size.height / 2);
  cell->addChild(info);
  // This game's ad manager counts no exposures per position.
  const std::string counts[] = {countText(position, "exposureTimes"), "nil", countText(position, "awardTimes")};
  // The box before it ends at 50 + 420 = 470, so the counts start 20 further on, at 490, 590 and
  // 690.
  float x = 490;
  for (const auto& text : counts) {
    auto label = testpanels::panelLabel(text, 18, kWhite);
    label->setPosition(x, size.height / 2);
    cell->addChild(label);
    x += 100;
  }
  auto show = uikit::createButtonWithType(0, "展示广告", std::nullopt, false);
  show->setScale(0.7f);
  show->setAnchorPoint({1, 0.5f});
  show->setPosition(size.width - 4, size.height / 2);
  // The listener keeps its own copy of the record, so it does not depend on positions_ or on the
  // reference used here.
  show->setClickedListener([position](uikit::KVButton& b, bool) {
    if (auto* layer = testpanels::panelOf<TestAdLayer>(&b)) layer->showPositionAd(position);
  });
  cell->addChild(show);
  return cell;
}

// Each branch ends in a toast and no ad is started; the id only chooses which reason is shown.
void TestAdLayer::showPositionAd(const nlohmann::ordered_json& position) {
  const auto id = red::intOf(position, "positionId");
  if (id == 10 || id == 11) {
    toast("没有救济数据");
  } else if (id == 12 || id == 13) {
    toast("本游戏没有快速购买弹窗");
  } else {
    toast("本游戏不支持在面板上展示广告（showAdvertisement）");
  }
}

}  // namespace app::views
