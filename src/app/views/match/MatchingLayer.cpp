/*
 * Runs the presentation as a chain in which each stage starts the next: startMatching resets the
 * cards and starts the dots and the sound, the responseOpenMatch message ends the search and
 * slides the cards in, a delay starts the VS timeline, and a named frame event of it sends the
 * cards out and hides the layer. The delays run as actions on the layer, the dots on the label and
 * the slides on the cards, so a restart stops all three. Parts the layout lacks stay null and are
 * skipped.
 */
#include "src/app/views/match/MatchingLayer.h"

#include "engine/layout/LayoutPass.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/views/match/MatchScreenServices.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

void setText(engine::Node& card, std::string_view name, const std::string& text) {
  if (auto* label = ex::findViewByName<engine::ui::Text>(card, name)) label->setString(text);
}

void setFrame(engine::Node& card, std::string_view name, const std::string& frame) {
  if (auto* image = ex::findViewByName<engine::ui::ImageView>(card, name))
    image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

// Makes the number part of a picture name: 3 and 3.7 both give "3", a text is taken unchanged, and
// null or another type gives "0".
std::string numberText(const json& value) {
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return std::to_string(static_cast<long long>(value.get<double>()));
  if (value.is_string()) return value.get<std::string>();
  return "0";
}

// The title of a level in the level table; empty when the table has no such row.
std::string levelTitle(const json& level) {
  if (!level.is_number()) return {};
  auto row = matchUser().getLevelData(static_cast<int>(level.get<double>()));
  if (!row || !row->is_object()) return {};
  const auto title = row->find("title");
  return title != row->end() && title->is_string() ? title->get<std::string>() : std::string();
}

}  // namespace

MatchingLayer::MatchingLayer(const mvc::ViewArgs&) {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  setContentSize(screen);
  auto dimmer = engine::LayerColor::create({0, 0, 0, kDimmerOpacity});
  dimmer_ = dimmer.get();
  addChild(std::move(dimmer));
  ex::setBlock(*dimmer_, true);

  layout_ = ex::getCcsViewByName(kLayout).root;
  // Without the layout the cards, the label and the VS node stay null and only the dimmer shows;
  // the other methods test for that.
  if (!layout_) return;
  engine::fitToSize(*layout_, screen);
  engine::doLayout(*layout_, screen);
  addChild(layout_);
  // The node names count from 1 and the array from 0; getCard takes the numbers of the names, so
  // getCard(2) is cards_[1].
  for (int i = 0; i < 2; ++i) cards_[i] = ex::findViewByName(*layout_, "node_" + std::to_string(i + 1));
  searchLabel_ = ex::findViewByName<engine::ui::Text>(*layout_, "lab_matching");
  if (auto* vs = ex::findViewByName(*layout_, "img_vs")) vs->setVisible(false);

  auto loaded = ex::getCcsViewByName(kVsLayout);
  if (auto* game = ex::findViewByName(*layout_, "pnl_game"); game && loaded.root) {
    // The node and its timeline are kept as a pair, since play needs both; without pnl_game
    // neither is kept.
    vsNode_ = loaded.root;
    vsTimeline_ = loaded.timeline;
    vsNode_->setAnchorPoint({0.5f, 0.5f});
    vsNode_->setPosition({320, 569});
    vsNode_->setVisible(false);
    game->addChild(vsNode_);
  }
}

MatchingLayer::~MatchingLayer() {
  // The callback captures this while the timeline is shared, so another holder could otherwise
  // call into a destroyed layer.
  if (vsTimeline_) vsTimeline_->setFrameEventCallback({});
}

engine::Node* MatchingLayer::getCard(int index) const {
  return index >= 1 && index <= 2 ? cards_[index - 1] : nullptr;
}

const std::string& MatchingLayer::getSearchLabelText() const {
  static const std::string none;
  return searchLabel_ ? searchLabel_->getString() : none;
}

void MatchingLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    const json& msg = e.msg();
    // The search ends whatever the reply contains; without robot_data the opponent's card gets the
    // placeholder texts and the presentation still runs.
    stopSearch();
    const auto data = msg.find("data");
    json enemy = json::object();
    if (data != msg.end() && data->is_object() && data->contains("robot_data")) enemy = (*data)["robot_data"];
    didSearchSuccess(enemy);
  }, "responseOpenMatch");
}

void MatchingLayer::resetData(engine::Node& card, const json& record) {
  // A card that left in an earlier presentation has faded to 0 and must be opaque again before it
  // slides in.
  card.setOpacity(255);
  if (!record.is_object() || record.empty()) {
    setText(card, "lab_name", "???");
    setText(card, "lab_lv", "99");
    return;
  }
  // Stands in for absent keys, so that field can return a reference; it has to live as long as
  // those references are in use.
  const json none;
  auto field = [&](const char* key) -> const json& {
    auto it = record.find(key);
    return it == record.end() ? none : *it;
  };
  setText(card, "lab_name", field("name").is_string() ? field("name").get<std::string>() : std::string());
  setText(card, "lab_lv", levelTitle(field("level")));
  setFrame(card, "img_head", "icon_head_" + numberText(field("headId")) + ".png");
  setFrame(card, "img_lv", "icon_dw_" + numberText(field("level")) + ".png");
  const std::string tier = matchUser().getLevelBg(field("dw"));
  setFrame(card, "img_lv_bg", "icon_dwbg_" + tier + ".png");
}

void MatchingLayer::startMatching() {
  dotIndex_ = 0;
  stopAllActions();  // a presentation of the previous opening still under way
  if (vsTimeline_) vsTimeline_->stop();
  if (vsNode_) vsNode_->setVisible(false);
  if (searchLabel_) {
    searchLabel_->stopAllActions();
    searchLabel_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kDotSeconds), engine::CallFunc::create([this] {
          // The first tick comes after 0.2 s with index 1 and shows 2 dots; index 5 shows 6, and
          // index 6 wraps round to 1.
          ++dotIndex_;
          const int dots = dotIndex_ % kDots + 1;
          std::string text(kSearchText);
          text += "\n";
          for (int i = 0; i < dots; ++i) text += "·";
          searchLabel_->setString(text);
        }))));
  }
  searching_ = true;
  // A loop still playing must stop before the next assignment overwrites its handle, as nothing
  // could stop it afterwards.
  stopSearchSound();
  auto& audio = gAudioMgr();
  searchSound_ = audio.playEffect(audio.effectPath(kSearchSound), true);
  if (cards_[0]) {
    cards_[0]->stopAllActions();
    cards_[0]->setPositionX(kPlayerHiddenX);
    resetData(*cards_[0], matchUser().getUserData());
  }
  if (cards_[1]) {
    cards_[1]->stopAllActions();
    cards_[1]->setPositionX(kEnemyHiddenX);
    resetData(*cards_[1], json::object());
  }
}

void MatchingLayer::stopSearchSound() {
  // The handle doubles as the sign that a loop is playing and is cleared below, so a second call,
  // such as leaving the scene after the reply, does nothing.
  if (!searchSound_) return;
  gAudioMgr().stopEffect(searchSound_);
  searchSound_.reset();
}

void MatchingLayer::stopSearch() {
  searching_ = false;
  stopSearchSound();
  if (searchLabel_) {
    searchLabel_->stopAllActions();
    searchLabel_->setString("");
  }
}

void MatchingLayer::didSearchSuccess(const json& enemy) {
  if (cards_[1]) resetData(*cards_[1], enemy);
  if (cards_[0]) cards_[0]->runAction(engine::MoveTo::create(kSlideInSeconds, {kPlayerX, kPlayerY}));
  if (cards_[1]) cards_[1]->runAction(engine::MoveTo::create(kSlideInSeconds, {kEnemyX, kEnemyY}));
  // The cards arrive after 0.3 s and stand still for 0.4 s before the VS stage begins at 0.7 s.
  runAction(engine::Sequence::create(engine::DelayTime::create(kVsDelaySeconds),
                                     engine::CallFunc::create([this] { showVsAction(); })));
}

void MatchingLayer::showVsAction() {
  if (vsNode_) {
    vsNode_->setVisible(true);
    if (vsTimeline_) {
      // Set before play, so that the timeline has its listener from the first frame; events with
      // other names are passed over.
      vsTimeline_->setFrameEventCallback([this](const std::string& name, int) {
        if (name == kVsEvent) onVsEvent();
      });
      vsTimeline_->play(*vsNode_, 0, false);
    }
  }
  auto& audio = gAudioMgr();
  audio.playEffect(audio.effectPath(kVsSound));
}

void MatchingLayer::onVsEvent() {
  auto leave = [](engine::Node* card, engine::Vec2 to) {
    if (!card) return;
    card->runAction(engine::Spawn::create(engine::MoveTo::create(kSlideOutSeconds, to),
                                          engine::FadeOut::create(kSlideOutSeconds)));
  };
  leave(cards_[0], {kPlayerX, kPlayerLeaveY});
  leave(cards_[1], {kEnemyX, kEnemyLeaveY});
  // The cards are gone after 0.15 s, so the overlay stays for another 0.35 s without them. Hiding
  // it keeps the layer and its nodes for the next startMatching.
  runAction(engine::Sequence::create(engine::DelayTime::create(kHideDelaySeconds),
                                     engine::CallFunc::create([this] { setVisible(false); })));
}

void MatchingLayer::onExitTransitionDidStart() {
  // The loop is played by the audio manager and not by a node, so it needs its own stop when the
  // scene is left.
  stopSearchSound();
  if (vsTimeline_) vsTimeline_->stop();
  LayerBase::onExitTransitionDidStart();
}

}  // namespace app::views
