/*
 * Turns rows of the guide step table into on-screen text, in two forms. The small bubble sizes its
 * board to the wrapped text and counts down in a corner, or shows a second board fed directly with
 * a row. The dialog loads a designed layout, trims it to the guide line and type, then types out a
 * step's text with a voice clip. Its end, natural or skipped, passes through one stored callback
 * and one timer key, so starting a new step or stopping has to cancel that timer.
 */
#include "src/app/views/guide/GuideNode.h"

#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/AppGlobals.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/guide/GuideManager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/AudioManager.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;
// Both keys name timers on the node itself, so a timer can be cancelled without touching the
// others.
constexpr const char* kCountKey = "guideCountDown";
constexpr const char* kEndKey = "guideTextEnd";

// The zero height leaves the label free to grow downwards by lines, so callers read its content
// height after wrapping to size the board.
std::shared_ptr<engine::Label> bubbleText(const std::string& text, float wrap) {
  auto label = engine::Label::create(text, {}, 24);
  label->setTextColor({0xc7, 0x61, 0x02, 255});
  label->setDimensions(wrap, 0);
  return label;
}

// Accepts widths strictly between 40 and 4000; the lower bound keeps the wrap width, w - 20, above
// 20. A frameWidth of 300 is used as it is, while 40, text or a missing value gives 420.
float widthOf(const json& row) {
  if (!red::hasNumber(row, "frameWidth")) return GuideNode::kDefaultWidth;
  const double w = row["frameWidth"].get<double>();
  return std::isfinite(w) && w > 40 && w < 4000 ? static_cast<float>(w) : GuideNode::kDefaultWidth;
}

}  // namespace

std::string getPetIcon(std::int64_t type, std::int64_t picId) {
  return "pet_icon_" + std::to_string(type) + "_" + std::to_string(picId) + ".png";
}

// Without a guideId the node stays empty and no count-down starts; setGuideData or setGuideId can
// still add the data board later. The owner is read first because that board's placement depends
// on it.
GuideNode::GuideNode(const json& args) {
  setName("GuideNode");
  const json a = args.is_object() ? args : json::object();
  owner_ = static_cast<int>(red::intOf(a, "owner", 0));
  if (!red::hasNumber(a, "guideId")) return;
  const json* row = getGuideManager().getConfigGuideStepById(red::intOf(a, "guideId"));
  // A step without a row shows an empty bubble of the default width, still counting down.
  buildBubble(row && row->is_object() ? *row : json::object());
}

void GuideNode::buildBubble(const json& row) {
  const float w = widthOf(row);
  // Height used when the row has no text: no board or label is added then, and the count-down sits
  // in a box 60 high.
  float h = 60;
  if (row.contains("content") && row["content"].is_string()) {
    auto text = bubbleText(row["content"].get<std::string>(), w - 20);
    // The 20 extra matches the 20 taken off the wrap width, a margin of 10 on each side: text 70
    // high gives a board 90 high.
    h = text->getContentSize().height + 20;
    auto bg = engine::ui::Scale9Sprite::create(kBackground, engine::Rect(46, 47, 1, 1));
    bg->setContentSize({w, h});
    bg->setPosition(w / 2, h / 2);
    addChild(bg);
    text->setPosition(w / 2, h / 2);
    addChild(text, 1);
  }
  setContentSize({w, h});
  countDown_ = engine::Label::create(std::to_string(kCountDown) + "秒", {}, 24);
  countDown_->setTextColor({38, 83, 33, 255});
  const engine::Size cs = countDown_->getContentSize();
  countDown_->setPosition(w - cs.width / 2 - 10, cs.height / 2 + 10);
  addChild(countDown_, 10);
  remaining_ = kCountDown;
  // Ticks once a second from 5 to 0, then cancels itself; reaching zero changes the label and
  // nothing else, so closing the step is up to the owner of the node.
  schedule(
      [this](float) {
        if (remaining_ <= 0) return;
        --remaining_;
        countDown_->setString(std::to_string(remaining_) + "秒");
        if (remaining_ == 0) unschedule(kCountKey);
      },
      1, kCountKey);
}

// Builds the board on the first call and reuses it afterwards, so repeated calls replace the text
// instead of stacking boards.
void GuideNode::setGuideData(const json& row) {
  const float w = widthOf(row);
  if (!holder_) {
    holder_ = std::make_shared<engine::Node>();
    auto bg = engine::ui::Scale9Sprite::create(kBackground, engine::Rect(46, 47, 1, 1));
    bg->setContentSize({w, 100});
    holderBg_ = bg;
    holder_->addChild(holderBg_);
    holderText_ = bubbleText("", w - 20);
    holder_->addChild(holderText_, 1);
    addChild(holder_);
  }
  holderText_->setString(row.contains("content") && row["content"].is_string() ? row["content"].get<std::string>() : "");
  const float h = holderText_->getContentSize().height + 20;
  holderBg_->setContentSize({w, h});
  // Half the height keeps one edge on the origin: text 60 high makes h 80, so y is 40 for owner 1
  // and -40 otherwise.
  holder_->setPosition(0, owner_ == 1 ? h / 2 : -h / 2);
}

void GuideNode::setGuideId(std::int64_t id) {
  const json* row = getGuideManager().getConfigGuideStepById(id);
  setGuideData(row && row->is_object() ? *row : json::object());
}

// The layout must load before the parts are trimmed. If it fails, content_ stays null and a later
// setContent hides the node.
MainGuideNode::MainGuideNode(const json& args) {
  setName("MainGuideNode");
  const json a = args.is_object() ? args : json::object();
  guideLine_ = static_cast<int>(red::intOf(a, "guideLine", 1));
  type_ = static_cast<int>(red::intOf(a, "type", 0));
  ex::addPlist(kSheet);
  ex::addPlist("texture/guide.plist");  // the dialog's board
  engine::LayoutResult loaded = ex::getCcsViewByName(kLayout);
  layout_ = loaded.root;
  if (!layout_) return;
  addChild(layout_);
  engine::Node& root = *layout_;
  auto remove = [&root](const char* name) {
    if (auto* n = ex::findViewByName(root, name)) n->removeFromParent();
  };
  if (guideLine_ == 1) {
    remove("nodeLeft");
    remove("nodeRight");
  } else if (guideLine_ >= 4) {
    remove("imgBigPet");
    remove(type_ == 1 ? "nodeRight" : "nodeLeft");
    cardHolder_ = ex::findViewByName(root, type_ == 1 ? "nodeLeft" : "nodeRight");
  }
  if (auto* label = ex::findViewByName(root, "labContent")) {
    content_ = ex::convertToRichLabel(*label, {5, true});
    label->removeFromParent();
  }
  if (auto* skip = ex::findViewByName<engine::ui::Button>(root, "btnSkip"))
    ex::setClickHandler(*skip, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { skipOnClicked(); }});
  if (red::hasNumber(a, "guideId")) setContent(red::intOf(a, "guideId"));
}

// The voice starts before the row is checked, so a step without text still plays its clip while
// the node hides; the callback passed in is then not stored.
void MainGuideNode::setContent(std::int64_t guideId, Callback callback) {
  char voice[64];
  std::snprintf(voice, sizeof voice, "guide_sound/guide_%lld.%s", static_cast<long long>(guideId),
                startGlobals().audioFileSuffix.c_str());
  gAudioMgr().playGuideEffect(voice);
  const json* row = getGuideManager().getConfigGuideStepById(guideId);
  if (!row || !row->is_object() || !row->contains("content") || !(*row)["content"].is_string() || !content_) {
    setVisible(false);
    return;
  }
  callback_ = std::move(callback);
  // A delayed end left from the previous text reads callback_ when it fires, so without this it
  // would report the new step as finished.
  unschedule(kEndKey);
  setVisible(true);
  showing_ = true;
  content_->setShowString((*row)["content"].get<std::string>(), [this](bool skipped) { textEnded(skipped); });
  // The board follows the text: text 64 high gives a board 200 high and the skip button at y -230.
  const float height = content_->getHeight() + 136;
  engine::Node& root = *layout_;
  if (auto* bg = ex::findViewByName(root, "imgBg")) bg->setContentSize({bg->getContentSize().width, height});
  if (auto* skip = ex::findViewByName(root, "btnSkip")) {
    skip->setPositionY(-height - 30);
    skip->setVisible(true);
  }
  content_->startShowString();
  if (guideLine_ >= 4 && cardHolder_) addPetCards(*row);
}

void MainGuideNode::textEnded(bool skipped) {
  if (auto* skip = layout_ ? ex::findViewByName(*layout_, "btnSkip") : nullptr) skip->setVisible(false);
  showing_ = false;
  unschedule(kEndKey);
  if (!callback_) return;
  // A skip reports on a later scheduler tick with no added delay, a natural end after
  // kNaturalEndDelay, which leaves the finished text readable for a moment.
  scheduleOnce(
      [this, skipped](float) {
        // Calls a copy, because the callback may start another step or stop the guide and so
        // replace callback_ while it is running.
        if (auto done = callback_) done(skipped ? std::optional<bool>(true) : std::nullopt);
      },
      skipped ? 0 : kNaturalEndDelay, kEndKey);
}

// While text is being typed a click goes to the label. Once it has ended, the click cancels the
// pending delay and reports a skip at once.
void MainGuideNode::skipOnClicked() {
  if (showing_ && content_) {
    content_->skipAction();
    return;
  }
  unschedule(kEndKey);
  if (auto done = callback_) done(true);
}

// Clears the callback first, so stopping reports nothing to the caller. The node stays visible
// with whatever text it had.
void MainGuideNode::stopGuide() {
  callback_ = nullptr;
  unschedule(kEndKey);
  if (content_) {
    content_->stopAllActions();
    content_->unscheduleAllCallbacks();
  }
  showing_ = false;
}

// Entries of indexs count from 1 into the guide pets; those out of range are passed over but keep
// their slot. With [1, 4] the first card sits at x 0 and the second, from the blue side, at -100.
void MainGuideNode::addPetCards(const json& row) {
  cardHolder_->removeAllChildren();
  const json indexs = row.value("indexs", json::array());
  if (!indexs.is_array()) return;
  const json& pets = getPetManager().getGuidePetConfigs();
  for (std::size_t i = 0; i < indexs.size(); ++i) {
    const std::int64_t k = red::intValue(indexs[i], 0);
    if (k < 1 || !pets.is_array() || static_cast<std::size_t>(k) > pets.size()) continue;
    const json& pet = pets[static_cast<std::size_t>(k - 1)];
    engine::LayoutResult card = ex::getCcsViewByName(kCardLayout);
    if (!card.root) continue;
    engine::Node& c = *card.root;
    for (const char* hidden : {"imgSelected", "nodeBlood", "imgState", "labLevel", "imgProperty", "imgPropertyLight"})
      if (auto* n = ex::findViewByName(c, hidden)) n->setVisible(false);
    if (auto* sprite = ex::findViewByName<engine::ui::ImageView>(c, "imgSprite")) {
      sprite->loadTexture(getPetIcon(red::intOf(pet, "type"), red::intOf(pet, "picId")), engine::ui::TextureResType::Plist);
      if (k < 4) sprite->setScaleX(-sprite->getScaleX());  // mirrored left to right
    }
    const float offset = static_cast<float>(i) * 100;
    if (k >= 4)
      if (auto* bg = ex::findViewByName<engine::ui::ImageView>(c, "imgBg"))
        bg->loadTexture("fight_blue_brand.png", engine::ui::TextureResType::Plist);
    c.setScale(0.64f);
    c.setPosition(k < 4 ? offset : -offset, 0);
    c.setName("petCard" + std::to_string(i + 1));
    // The order grows with i, so where cards overlap the later one lies on top.
    cardHolder_->addChild(card.root, 5 + static_cast<int>(i) + 1);
  }
}

}  // namespace app::views
