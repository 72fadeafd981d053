// The card and meld group widgets: pictures and wild marks, the group's layout, order, colour,
// and the band's text and colour.
#include <gtest/gtest.h>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/app/views/rummy/RummyTableScreenFixture.h"

namespace app::views::testing {
namespace {

using rummy::CardDeck;

class CardAndGroupNodeTest : public RummyTest {
 protected:
  // A card record of the second deck or the first, as the table's deck has it.
  static rummy::Card card(int suit, int point, int deckOffset = 0) {
    static const CardDeck deck;
    return deck.card(CardDeck::getOrderCard(suit, point, deckOffset));
  }
  std::shared_ptr<CardNode> view(rummy::Card c) {
    auto v = std::make_shared<CardNode>(c, 1.0f);
    hand->addChild(v);
    return v;
  }
  void SetUp() override {
    RummyTest::SetUp();
    hand = engine::Node::create();
    scene->addChild(hand);
    group = std::make_shared<GroupNode>(1);
    hand->addChild(group);
  }
  std::shared_ptr<engine::Node> hand;
  std::shared_ptr<GroupNode> group;
};

TEST_F(CardAndGroupNodeTest, BandTextAndColourFollowKindScoreAndSize) {
  struct Case {
    int type, score, cards;
    const char* text;
    const char* colour;
  };
  const Case cases[] = {
      {1, 0, 1, "", "green"},                    // one card, no score
      {1, 7, 1, "", "red"},                      // one card that counts
      {5, 0, 3, "PureSequence", "green"},        // a pure sequence
      {4, 0, 4, "Sequence", "green"},            // a sequence with a wild card
      {3, 0, 3, "Set", "blue"},                  // a pure set
      {2, 0, 4, "Set", "blue"},                  // a set
      {4, 25, 3, "Sequence(25)", "yellow"},      // a meld of a hand that is not valid yet
      {2, 30, 3, "Set(30)", "yellow"},
      {1, 17, 3, "Invalid(17)", "red"},          // no meld
      {1, 0, 2, "JOKERS", "green"},              // jokers only
  };
  for (const Case& c : cases) {
    const GroupLabel label = groupLabelFor(c.type, c.score, c.cards);
    EXPECT_EQ(label.text, c.text) << c.type << "/" << c.score << "/" << c.cards;
    EXPECT_EQ(label.color, c.colour) << c.type << "/" << c.score << "/" << c.cards;
  }
  // The widget shows what the rule says, with the band's picture of that colour.
  auto a = view(card(1, 5));
  auto b = view(card(1, 6));
  group->addCards({a.get(), b.get()});
  group->resetGroupInfo(1, 11);
  EXPECT_EQ(group->typeLabel()->getString(), "Invalid(11)");
  EXPECT_EQ(group->band()->getRenderFile(), "bg-cardgroup-red.png");
  EXPECT_EQ(group->getBandColor(), "red");
}

TEST_F(CardAndGroupNodeTest, WidthBandAndCardPlacesFollowTheCardCount) {
  struct Case {
    int cards;
    float width;
  };
  for (const Case& c : {Case{1, 148}, Case{3, 228}, Case{13, 628}})
    EXPECT_EQ(GroupNode::widthFor(c.cards), c.width) << c.cards;

  auto c1 = view(card(2, 4)), c2 = view(card(2, 5)), c3 = view(card(2, 6));
  group->setPosition({100, 160});
  group->addCards({c1.get(), c2.get(), c3.get()});
  EXPECT_EQ(group->getContentSize().width, 228);
  EXPECT_EQ(group->getContentSize().height, 48);
  EXPECT_EQ(group->band()->getContentSize().width, 232);
  // Cards sit in the group's parent: x from the group's left edge, y from the group's own y.
  EXPECT_FLOAT_EQ(c1->getPositionX(), 100 + 74);
  EXPECT_FLOAT_EQ(c3->getPositionX(), 100 + 74 + 80);
  EXPECT_FLOAT_EQ(c2->getPositionY(), 160 + 160 - 18);
  EXPECT_EQ(c3->getLocalZOrder(), 3);
  // A selected card stands 21 higher.
  c2->onClicked();
  group->reloadView();
  EXPECT_FLOAT_EQ(c2->getPositionY() - c1->getPositionY(), 21);
  EXPECT_EQ(group->getSelectedCount(), 1);
}

TEST_F(CardAndGroupNodeTest, CardsSortBySuitThenPointWithTheAceFirst) {
  auto three = view(card(3, 3)), two = view(card(3, 2)), ace = view(card(3, 1)), spade = view(card(4, 9));
  group->addCards({three.get(), spade.get(), two.get()});
  group->addCard(*ace);
  const std::vector<CardNode*> order = group->getCardNodes();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], ace.get());
  EXPECT_EQ(order[1], two.get());
  EXPECT_EQ(order[2], three.get());
  EXPECT_EQ(order[3], spade.get());
  EXPECT_EQ(ace->getGroup(), group.get());
}

TEST_F(CardAndGroupNodeTest, ColourIsSharedSuitOrNone) {
  auto a = view(card(2, 7)), b = view(card(2, 8)), c = view(card(2, 9, rummy::kDeckSize));
  group->addCards({a.get(), b.get(), c.get()});
  EXPECT_EQ(group->getGroupColor(), 2);
  auto other = view(card(1, 10));
  group->addCard(*other);
  EXPECT_EQ(group->getGroupColor(), 0);
  group->delCard(*other);
  EXPECT_EQ(group->getGroupColor(), 2);
}

TEST_F(CardAndGroupNodeTest, EmptyingAGroupHidesItAndResetsIt) {
  auto a = view(card(1, 5)), b = view(card(1, 6));
  group->addCards({a.get(), b.get()});
  group->resetGroupInfo(4, 11);
  group->delCard(*a);
  EXPECT_TRUE(group->isVisible());
  group->delCard(*b);
  EXPECT_FALSE(group->isVisible());
  EXPECT_EQ(group->getContentSize().width, 0);
  EXPECT_EQ(group->getContentSize().height, 0);
  EXPECT_EQ(group->getType(), 1);
  EXPECT_EQ(group->getScore(), 0);
  EXPECT_EQ(b->getGroup(), nullptr);
  // A card that is not in the group changes nothing.
  group->delCard(*a);
  EXPECT_EQ(group->getCardCount(), 0);
}

TEST_F(CardAndGroupNodeTest, AddButtonShowsOnlyWithSelectedCardsElsewhere) {
  auto a = view(card(1, 5)), b = view(card(1, 6));
  group->addCards({a.get(), b.get()});
  group->resetAddStatus(2);
  EXPECT_TRUE(group->isAddVisible());
  a->onClicked();
  group->resetAddStatus(1);
  EXPECT_FALSE(group->isAddVisible());
  a->returnBack();
  group->resetAddStatus(0);
  EXPECT_FALSE(group->isAddVisible());
}

TEST_F(CardAndGroupNodeTest, PicturesAndWildMarks) {
  CardDeck deck;
  deck.markWild(CardDeck::getOrderCard(3, 7, 0));  // sevens are wild
  // Both decks share the pictures.
  auto second = view(deck.card(55));
  EXPECT_EQ(second->face()->getRenderFile(), "card-1.png");
  EXPECT_EQ(CardNode::pictureNumberOf(108), 54);

  struct Case {
    int id;
    std::optional<bool> on;
    bool first, secondForm;
  };
  const int wildSeven = CardDeck::getOrderCard(1, 7, rummy::kDeckSize);
  const int plain = CardDeck::getOrderCard(1, 8, 0);
  const Case cases[] = {
      {53, std::nullopt, false, false},  // a printed joker never shows a wild mark
      {108, true, false, false},
      {wildSeven, std::nullopt, false, true},  // no argument: the second form
      {wildSeven, true, true, false},
      {wildSeven, false, false, true},
      {plain, true, false, false},
  };
  for (const Case& c : cases) {
    auto v = view(deck.card(c.id));
    v->showLaiFlag(c.on);
    EXPECT_EQ(v->laizi1()->isVisible(), c.first) << c.id;
    EXPECT_EQ(v->laizi2()->isVisible(), c.secondForm) << c.id;
  }
  // Face and back; the offset of a card turned sideways, with the construction scale.
  auto small = std::make_shared<CardNode>(deck.card(1), 0.5f);
  EXPECT_FLOAT_EQ(small->getScale(), 0.5f);
  EXPECT_FLOAT_EQ(small->getOffsetPos().x, -11.75f);
  small->showBack();
  EXPECT_FALSE(small->isFaceUp());
  small->showFront();
  EXPECT_TRUE(small->isFaceUp());
  // Without a record the view hides.
  small->resetData(std::nullopt);
  EXPECT_FALSE(small->isVisible());
}

TEST_F(CardAndGroupNodeTest, MadeByNameFromARecord) {
  auto v = std::dynamic_pointer_cast<CardNode>(
      mvc::AppBase().createView("public.CardNode", {{"scale", 0.6}, {"data", {{"ID", 60}, {"color", 2}, {"point", 2}, {"laiColor", 5}}}}));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getId(), 60);
  EXPECT_EQ(v->face()->getRenderFile(), "card-6.png");
  EXPECT_FLOAT_EQ(v->getScale(), 0.6f);
  // An id outside the decks makes a view without a card.
  auto none = std::dynamic_pointer_cast<CardNode>(mvc::AppBase().createView("public.CardNode", {{"data", {{"ID", 999}}}}));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->getData().has_value());
}

}  // namespace
}  // namespace app::views::testing
