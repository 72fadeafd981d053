/*
 * Shows the score board of a rummy round: a grid with one cell per player, the joker, the game id
 * and the count-down to the next round. The board copies the seat ids and bet type from the table
 * data, and the grid asks it for cells by index. Each cell looks its player up in the table again
 * at every refresh, so it shows the current state. A declare action refreshes the cells and may
 * start the count-down, which closes the board when it runs out.
 */
#include "src/app/views/alert/ScoreAlertLayer.h"

#include <algorithm>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/public/CardNode.h"
#include "src/app/views/alert/RummyTableServices.h"

namespace app::views {
namespace {

using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Text;

constexpr engine::Size kCellGap{4, 4};
constexpr float kCellScale = 0.5f;
constexpr float kMeldStep = 20;
constexpr float kMeldsLeft = -210;
constexpr float kBacksFirst = -188;
constexpr engine::Rect kBarCaps{40, 24, 1, 1};
// Marks the count-down action on the time label, so it can be stopped by tag.
constexpr int kCountDownTag = 7301;

// Widgets missing from a layout arrive here as null and are passed over, as in onTap.
void setText(Text* label, const std::string& text) {
  if (label) label->setString(text);
}

void onTap(Button* button, std::function<void()> fn) {
  if (!button) return;
  ex::setClickHandler(*button, {.touchBegan = {}, .touchEnded = [fn = std::move(fn)](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
}

}  // namespace

std::string scoreCountDownText(std::int64_t remaining) {
  return "The game will start in " + std::to_string(remaining) + " second(s)";
}

// ---- cell ----

ScoreCellNode::ScoreCellNode(const rummy::RummyTable& table, std::int64_t userId, int betType, std::int64_t myUserId)
    : table_(table), userId_(userId), betType_(betType), myUserId_(myUserId) {
  setName("ScoreCellNode");
  root_ = ex::getCcsViewByName(kScoreCellLayout).root;
  if (!root_) return;
  addChild(root_);
  cards_ = ex::findViewByName(*root_, "node_cards");
  const rummy::Player* seat = table_.player(userId_);
  setText(ex::findViewByName<Text>(*root_, "lab_username"), seat ? seat->name : std::string());
}

std::string ScoreCellNode::text(const char* label) const {
  auto* t = root_ ? ex::findViewByName<Text>(*root_, label) : nullptr;
  return t ? t->getString() : std::string();
}

bool ScoreCellNode::isShown(const char* widget) const {
  auto* n = root_ ? ex::findViewByName(*root_, widget) : nullptr;
  return n && n->isVisible();
}

// Walks two levels, group and then card, matching how showMelds and showBacks nest their nodes.
// The cast leaves out the coloured bar, which is also a child of its group.
int ScoreCellNode::cardCount() const {
  if (!cards_) return 0;
  int n = 0;
  for (const auto& group : cards_->getChildren())
    for (const auto& c : group->getChildren())
      if (dynamic_cast<CardNode*>(c.get())) ++n;
  return n;
}

int ScoreCellNode::faceDownCount() const {
  if (!cards_) return 0;
  int n = 0;
  for (const auto& group : cards_->getChildren())
    for (const auto& c : group->getChildren())
      if (auto* card = dynamic_cast<CardNode*>(c.get()); card && !card->isFaceUp()) ++n;
  return n;
}

// Takes the flag from an object such as {"finishErr": true}; an argument of another type counts as
// false.
void ScoreCellNode::refreshView(const nlohmann::ordered_json& argument) {
  refresh(argument.is_object() && argument.value("finishErr", false));
}

// Redraws the whole cell from the player's present state and can run repeatedly. Until the player
// has declared, it shows the waiting label and "---" for both scores and returns before touching
// the cards.
void ScoreCellNode::refresh(bool finishErr) {
  if (!root_) return;
  const rummy::Player* seat = table_.player(userId_);
  auto* waiting = ex::findViewByName(*root_, "lab_waiting");
  auto* winner = ex::findViewByName(*root_, "img_winner");
  auto* result = ex::findViewByName<Text>(*root_, "lab_result");
  auto* gameScore = ex::findViewByName<Text>(*root_, "lab_game_score");
  auto* totalScore = ex::findViewByName<Text>(*root_, "lab_total_score");
  if (!seat || !seat->declared) {
    if (waiting) waiting->setVisible(true);
    if (winner) winner->setVisible(false);
    setText(result, "");
    setText(gameScore, "---");
    setText(totalScore, "---");
    return;
  }
  if (waiting) waiting->setVisible(false);
  const rummy::CardGroups& hand = seat->cardGroups;
  setText(gameScore, std::to_string(hand.gameScore));
  setText(totalScore, betType_ == rummy::kBetCash ? ex::getCurrencyStr(hand.totalScore, "")
                                                   : ex::getNumberStr(static_cast<double>(hand.totalScore)));
  // A game score of 0 marks the winner, who gets the picture and no result text. For the others
  // "Dropped" takes precedence over "Lost".
  const bool won = hand.gameScore == 0;
  if (winner) winner->setVisible(won);
  setText(result, won ? "" : seat->dropped ? "Dropped" : "Lost");

  // The old cards must go first, or a second refresh would stack new ones on top of them.
  if (cards_) cards_->removeAllChildren();
  groups_ = 0;
  // The player's own hand is shown face up in every case. Another player's hand is shown as backs
  // after a drop, or when finishErr is set and that player has not finished; otherwise its melds
  // are open.
  if (userId_ == myUserId_) showMelds();
  else if (seat->dropped) showBacks();
  else if (finishErr && !seat->finished) showBacks();
  else showMelds();
}

void ScoreCellNode::showMelds() {
  const rummy::Player* seat = table_.player(userId_);
  if (!seat || !cards_) return;
  float x = kMeldsLeft;
  const float cardW = CardNode::kSize.width * kCellScale;
  const float height = CardNode::kSize.height * kCellScale;
  for (const rummy::Group& g : seat->cardGroups.groups) {
    // Besides leaving no gap for an empty group, this protects size() - 1 below, which is unsigned
    // and would wrap round at zero.
    if (g.cards.empty()) continue;
    // The cards overlap, each showing a 20-unit step, with a margin of 5 at both ends. Three cards
    // take cardW + 40 + 10.
    const float width = cardW + static_cast<float>(g.cards.size() - 1) * kMeldStep + 2 * 5;
    auto group = engine::Node::create();
    group->setContentSize({width, height});
    group->setAnchorPoint({0, 0.5f});
    group->setPosition({x, 0});
    // A group with score 0 gets the green bar, one that still costs points the red.
    auto bar = engine::ui::Scale9Sprite::create(g.score == 0 ? "#bg-cardgroup-green.png" : "#bg-cardgroup-red.png", kBarCaps);
    if (bar) {
      bar->setCapInsets(kBarCaps);
      bar->setContentSize({width + 8, 18});
      bar->setPosition({width / 2, 0});
      group->addChild(bar);
    }
    for (std::size_t i = 0; i < g.cards.size(); ++i) {
      const int id = g.cards[i];
      if (!rummy::CardDeck::has(id)) continue;
      auto card = std::make_shared<CardNode>(table_.deck().card(id), kCellScale);
      card->showFront();
      card->showLaiFlag();
      // The centre of card i, counted from the group's left edge. The last card's right edge lands
      // at width - 5, which matches the width worked out above.
      card->setPosition({5 + cardW / 2 + static_cast<float>(i) * kMeldStep, height / 2});
      group->addChild(card, static_cast<int>(i) + 1);
    }
    cards_->addChild(group);
    ++groups_;
    x += width;
  }
}

// Uses the flat list of cards and not the groups, so the backs do not reveal how the hand is
// arranged. They run in one row from -188 in steps of 20, putting the thirteenth at 52. The
// groups_ counter stays at 0.
void ScoreCellNode::showBacks() {
  const rummy::Player* seat = table_.player(userId_);
  if (!seat || !cards_) return;
  auto holder = engine::Node::create();
  for (std::size_t i = 0; i < seat->cards.size(); ++i) {
    const int id = seat->cards[i];
    // An id the deck does not know is skipped, but its place in the row stays empty because the
    // position follows i.
    if (!rummy::CardDeck::has(id)) continue;
    auto card = std::make_shared<CardNode>(table_.deck().card(id), kCellScale);
    card->showBack();
    card->setPosition({kBacksFirst + static_cast<float>(i) * kMeldStep, 0});
    holder->addChild(card, static_cast<int>(i) + 1);
  }
  cards_->addChild(holder);
}

// ---- board ----

ScoreAlertLayer::ScoreAlertLayer(const mvc::ViewArgs&) {
  setName("ScoreAlertLayer");
  setId(AlertId::kScoreWindow);
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  // Loaded before the first reloadView, which looks up the joker's picture by its frame name.
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCardSheet);
  auto layout = addScreenLayout(kScoreAlertLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout) {
    // Laid out for a landscape board: fitted to the screen's width.
    if (auto* board = ex::findViewByName(*layout, "node_board")) {
      const float width = board->getContentSize().width;
      // Only ever shrinks the board: a 1200-wide board in a 750-wide layout gets 740 / 1200, about
      // 0.62, while a narrower one keeps scale 1.
      if (width > 0) board->setScale(std::min(1.0f, (layout->getContentSize().width - 10) / width));
    }
    labRemTime_ = ex::findViewByName<Text>(*layout, "lab_timeout");
    labGameId_ = ex::findViewByName<Text>(*layout, "lab_gameid");
    imgJoker_ = ex::findViewByName<ImageView>(*layout, "img_joker");
    onTap(ex::findViewByName<Button>(*layout, "btn_close"), [this] { close(); });
    onTap(ex::findViewByName<Button>(*layout, "btn_leave_table"), [this] {
      // Nothing after this call uses the layer: enterLobby is a free function.
      close();
      rummyui::enterLobby();
    });
    if (engine::Node* area = ex::findViewByName(*layout, "pnlScrollView")) {
      const engine::Size size = area->getContentSize();
      // Centres a column 1064 wide; an area of 1100 leaves 18 on each side.
      const float side = (size.width - 1064) / 2;
      grid_ = uikit::GridViewLayer::create();
      grid_->setSize(size);
      grid_->setColumn(1);
      grid_->setCellSize(ScoreCellNode::kCellSize);
      grid_->setCellPaddingSize(kCellGap);
      grid_->setViewPaddingRect({side, 4, side, 4});
      grid_->setIsFillTopDown(true);
      grid_->setIsFillLeftRight(true);
      grid_->setOnceUpdateCellCount(-1);
      area->addChild(grid_, 1);
    }
  }
  reloadView();
  show();
}

// Rebuilds the seat list and everything drawn from it. seats_, finishErr_ and betType_ must be set
// before the grid reloads, because gridCellAtIndex reads them. One player with finishErr sets the
// flag for the whole board.
void ScoreAlertLayer::reloadView() {
  const rummy::TableData& t = rummyui::table().getTableData();
  seats_.clear();
  finishErr_ = false;
  for (const rummy::Player& p : t.players) {
    seats_.push_back(p.userId);
    finishErr_ = finishErr_ || p.finishErr;
  }
  betType_ = t.betType;
  if (grid_) {
    grid_->setTarget(this);
    grid_->setCellNumber(static_cast<int>(seats_.size()));
    grid_->reloadView();
  }
  // Table and match ids of 0 are left blank but keep their underscores: room 12, table 0, match 7
  // reads "12__7".
  setText(labGameId_, std::to_string(t.roomId) + "_" + (t.tableId ? std::to_string(t.tableId) : "") + "_" +
                          (t.matchId ? std::to_string(t.matchId) : ""));
  if (imgJoker_) {
    imgJoker_->setVisible(t.laizi.has_value());
    if (t.laizi)
      imgJoker_->loadTexture("card-" + std::to_string(CardNode::pictureNumberOf(*t.laizi)) + ".png",
                             engine::ui::TextureResType::Plist);
  }
  if (t.gameStatus == rummy::GameStatus::over) {
    updateRemTime(t.startTp);
  } else {
    // A count-down still running would overwrite the waiting text at its next tick.
    if (labRemTime_) labRemTime_->stopActionByTag(kCountDownTag);
    setText(labRemTime_, kScoreWaitText);
  }
}

std::shared_ptr<engine::Node> ScoreAlertLayer::gridCellAtIndex(uikit::GridViewLayer&, int index) {
  // Grid indices start at 1, so index 1 is seats_[0]. Others outside the list give no cell.
  if (index < 1 || index > static_cast<int>(seats_.size())) return nullptr;
  auto cell = std::make_shared<ScoreCellNode>(rummyui::table(), seats_[static_cast<std::size_t>(index - 1)], betType_,
                                              rummyui::table().myUserId());
  cell->refresh(finishErr_);
  return cell;
}

ScoreCellNode* ScoreAlertLayer::cell(int index) const {
  return grid_ ? dynamic_cast<ScoreCellNode*>(grid_->getCell(index)) : nullptr;
}

void ScoreAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onGameAction(e.msg()); }, "event_game_action");
  // The grid reaches the board through a weak handle, which exists only once the board is made.
  reloadView();
}

// Ignores actions other than a declare. The time check matters because updateRemTime closes the
// board for a start time already reached; here such a time leaves it open with the refreshed
// scores.
void ScoreAlertLayer::onGameAction(const nlohmann::ordered_json& msg) {
  if (fields::intOf(msg, "curAct") != rummy::GameActId::declare) return;
  if (grid_) grid_->refreshCells(nlohmann::ordered_json{{"finishErr", finishErr_}});
  const std::int64_t startTp = rummyui::table().getTableData().startTp;
  if (fields::intOf(msg, "actType") == 1 && startTp > rummyui::serverNow()) updateRemTime(startTp);
}

// Writes the seconds left and schedules itself again one second later. The rest is worked out from
// the server clock each time, so late ticks do not add up. With a start at 1005, 1000 shows 5
// seconds, and 1005 clears the label and closes the board. Without the label it neither counts nor
// closes.
void ScoreAlertLayer::updateRemTime(std::int64_t startTime) {
  if (!labRemTime_) return;
  // Stopping the earlier action first keeps a single chain of ticks when a reload or a declare
  // calls this during a count-down.
  labRemTime_->stopActionByTag(kCountDownTag);
  const std::int64_t remaining = startTime - rummyui::serverNow();
  if (remaining > 0) {
    labRemTime_->setString(scoreCountDownText(remaining));
    auto step = engine::Sequence::create(engine::DelayTime::create(1.0f),
                                         engine::CallFunc::create([this, startTime] { updateRemTime(startTime); }));
    step->setTag(kCountDownTag);
    labRemTime_->runAction(step);
    return;
  }
  labRemTime_->setString("");
  close();
}

}  // namespace app::views
