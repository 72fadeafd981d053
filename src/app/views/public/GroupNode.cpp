/*
 * Keeps one meld group's cards sorted, places their views and paints the band that names the
 * group. Adding or removing cards ends in reloadView, which drops dead references, sizes the band
 * and positions every remaining card. The group holds only weak references, and each card gets a
 * pointer back through setGroup. Type and score are not worked out here: the caller passes them to
 * resetGroupInfo, which picks the text and colour. A tap on the add button goes to the group's
 * target with the group's id.
 */
#include "src/app/views/public/GroupNode.h"

#include <algorithm>

#include "engine/art/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/public/CardNode.h"

namespace app::views {

using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {
constexpr engine::Rect kBandCaps{40, 24, 1, 1};
}

// Types count from 1, so type 4 reads kNames[3], "Sequence". Types 2 and 3 share the name "Set",
// and a number outside 1..5 gives "Invalid" instead of reading past the table.
const char* groupTypeName(int type) {
  static constexpr const char* kNames[] = {"Invalid", "Set", "Set", "Sequence", "PureSequence"};
  return type >= 1 && type <= 5 ? kNames[type - 1] : "Invalid";
}

// The order of the tests matters. A lone card gets no text, whatever its type. Next come typed
// groups: type 4 with score 0 is a green "Sequence", with score 12 a yellow "Sequence(12)". Type 1
// with score 12 is a red "Invalid(12)", and only type 1 or lower without a positive score falls
// through to "JOKERS".
GroupLabel groupLabelFor(int type, int score, int cardCount) {
  if (cardCount == 1) return {"", score == 0 ? "green" : "red"};
  if (type > 1 && score == 0) return {groupTypeName(type), type >= 4 ? "green" : "blue"};
  if (type > 1) return {std::string(groupTypeName(type)) + "(" + std::to_string(score) + ")", "yellow"};
  if (score > 0) return {"Invalid(" + std::to_string(score) + ")", "red"};
  return {"JOKERS", "green"};
}

GroupNode::GroupNode(int id) : id_(id) {
  setName("GroupNode");
  setContentSize(kInitialSize);
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCardSheet);
  root_ = ex::getCcsViewByName(kGroupNodeLayout).root;
  if (root_) {
    root_->setPosition({kInitialSize.width / 2, kInitialSize.height / 2});
    addChild(root_);
    imgGroup_ = ex::findViewByName<ImageView>(*root_, "img_group");
    imgAdd_ = ex::findViewByName<ImageView>(*root_, "img_add");
    btnAdd_ = ex::findViewByName<Button>(*root_, "btn_add");
    labType_ = ex::findViewByName<Text>(*root_, "lab_type");
    if (auto* cards = ex::findViewByName(*root_, "node_cards")) cards->setPositionX(kMargin);
    if (btnAdd_) {
      btnAdd_->setVisible(false);
      ex::setClickHandler(*btnAdd_, {.touchBegan = {}, .touchEnded = [this](engine::ui::Widget*, engine::ui::TouchEventType) {
                                      // The target is looked up at the tap, so one set after
                                      // construction is still found; a target of another type is
                                      // ignored.
                                      if (auto* target = dynamic_cast<GroupNodeTarget*>(getTarget()))
                                        target->didAddCards(id_);
                                    }});
    }
  }
}

std::vector<CardNode*> GroupNode::getCardNodes() const {
  std::vector<CardNode*> out;
  for (const auto& c : cards_)
    if (CardNode* card = c.get()) out.push_back(card);
  return out;
}

void GroupNode::sortCards() {
  // Expired references must go first, because the comparator below dereferences both sides
  // unchecked.
  std::erase_if(cards_, [](const engine::WeakRef<CardNode>& c) { return c.expired(); });
  std::stable_sort(cards_.begin(), cards_.end(), [](const auto& a, const auto& b) {
    const rummy::Card* x = a.get()->record();
    const rummy::Card* y = b.get()->record();
    // Cards without a record go to the end. Two such cards compare as equal, which keeps the
    // ordering strict as std::stable_sort requires.
    if (!x || !y) return x != nullptr && y == nullptr;
    return x->color != y->color ? x->color < y->color : x->point < y->point;
  });
}

CardNode* GroupNode::addCard(CardNode& card) {
  card.setGroup(this);
  // An ace counts as point 1 inside a group, so it has to be set before sortCards to land at the
  // front of its suit.
  if (rummy::Card* r = card.record(); r && r->isAce) r->point = 1;
  cards_.emplace_back(&card);
  sortCards();
  reloadView();
  return &card;
}

// Adds the whole batch before sorting and placing once; null entries are skipped.
void GroupNode::addCards(const std::vector<CardNode*>& cards) {
  for (CardNode* card : cards) {
    if (!card) continue;
    card->setGroup(this);
    if (rummy::Card* r = card->record(); r && r->isAce) r->point = 1;
    cards_.emplace_back(card);
  }
  sortCards();
  reloadView();
}

// A card that is not in this group is left untouched. Erasing keeps the order, so no new sort is
// needed.
void GroupNode::delCard(CardNode& card) {
  auto it = std::find_if(cards_.begin(), cards_.end(), [&](const auto& c) { return c.get() == &card; });
  if (it == cards_.end()) return;
  cards_.erase(it);
  card.setGroup(nullptr);
  reloadView();
}

std::vector<CardNode*> GroupNode::delAllCards() {
  // The list is taken before cards_ is cleared, as it is both walked here and handed back to the
  // caller.
  std::vector<CardNode*> out = getCardNodes();
  for (CardNode* c : out) c->setGroup(nullptr);
  cards_.clear();
  reloadView();
  return out;
}

void GroupNode::reset() {
  cards_.clear();
  setAddVisible(false);
  reloadView();
}

void GroupNode::moveToX(float x) {
  setPositionX(x);
  // The cards are not children of this node and do not follow it, so they are placed again.
  reloadView();
}

void GroupNode::reloadView() {
  std::erase_if(cards_, [](const engine::WeakRef<CardNode>& c) { return c.expired(); });
  // An empty group falls back to type 1 and score 0 and is hidden; the label and band image keep
  // their last state until resetGroupInfo.
  if (cards_.empty()) {
    type_ = 1;
    score_ = 0;
    color_ = 0;
    selectedCount_ = 0;
    setContentSize({0, 0});
    setVisible(false);
    return;
  }
  setVisible(true);
  const int n = static_cast<int>(cards_.size());
  // Three cards give 128 + 2 * 40 + 2 * 10 = 228.
  const float w = widthFor(n);
  setContentSize({w, kBandHeight});
  if (imgGroup_) imgGroup_->setContentSize({w + 4, kBandHeight});
  if (root_) root_->setPosition({w / 2, kBandHeight / 2});

  // The cards sit in the group's parent: the point is carried through world space.
  engine::Node* parent = getParent();
  const float y = getPositionY();
  selectedCount_ = 0;
  color_ = 0;
  for (int i = 0; i < n; ++i) {
    CardNode* card = cards_[static_cast<std::size_t>(i)].get();
    const bool selected = card->getSelected();
    if (selected) ++selectedCount_;
    // Card centres start at 10 + 64 = 74 and step by 40, so the third sits at 154. A selected card
    // is 21 higher than the others.
    const engine::Vec2 local{kMargin + kCardWidth / 2 + static_cast<float>(i) * kCardStep, selected ? y + 3 : y - 18};
    const engine::Vec2 world = convertToWorldSpace(local);
    card->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    // Later cards overlap earlier ones, so the z-order rises from left to right.
    card->setLocalZOrder(i + 1);
    const rummy::Card* r = card->record();
    const int c = r ? r->color : 0;
    // color_ ends as the colour shared by all the cards, or 0 once two differ or a card has no
    // record.
    if (i == 0) color_ = c;
    else if (c != color_) color_ = 0;
  }
}

void GroupNode::resetGroupInfo(int type, int score) {
  type_ = type;
  score_ = score;
  const GroupLabel label = groupLabelFor(type, score, getCardCount());
  if (labType_) labType_->setString(label.text);
  resetImage(label.color);
}

void GroupNode::resetImage(const std::string& colorName) {
  bandColor_ = colorName;
  if (imgGroup_) {
    imgGroup_->loadTexture("bg-cardgroup-" + colorName + ".png", engine::ui::TextureResType::Plist);
    imgGroup_->setScale9Enabled(true);
    imgGroup_->setCapInsets(kBandCaps);
  }
  if (imgAdd_) imgAdd_->loadTexture("btn-cardgroup-" + colorName + ".png", engine::ui::TextureResType::Plist);
}

void GroupNode::resetAddStatus(int count) {
  // Asks the cards themselves instead of using selectedCount_, which is only as fresh as the last
  // reloadView.
  setAddVisible(count > 0 && std::none_of(cards_.begin(), cards_.end(), [](const auto& c) {
                  return c.get() && c.get()->getSelected();
                }));
}

void GroupNode::setAddVisible(bool on) {
  if (btnAdd_) btnAdd_->setVisible(on);
}

bool GroupNode::isAddVisible() const { return btnAdd_ && btnAdd_->isVisible(); }

}  // namespace app::views
