#include "src/app/views/side/CouponButtonProtocal.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "src/app/uikit/button/CouponAttach.h"
#include "src/app/uikit/button/KVButton.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::views {
namespace {

// 100 fen make one yuan and the remainder is dropped: 250 gives 2, 1999 gives 19, and 99 still
// gives a text, with 0 in it.
TEST(CouponBadgeText, WholeYuanRoundedDown) {
  struct Case {
    std::int64_t fen;
    const char* text;
  } cases[] = {{250, "减2元"}, {99, "减0元"}, {100, "减1元"}, {0, "减0元"}, {1999, "减19元"}};
  for (const auto& c : cases) EXPECT_EQ(couponBadgeText(c.fen), c.text) << c.fen;
}

// Coupons from 6 yuan on: coupon 2 (5 yuan off) from 30 yuan, else coupon 1 (2.50 off); every
// price asked about is kept.
class TwoCoupons : public CouponSource {
 public:
  // Holds a reference, so the caller's vector must outlive this source.
  explicit TwoCoupons(std::vector<std::int64_t>& asked) : asked_(asked) {}
  std::optional<CouponItem> getCouponItemDataWithPrice(std::int64_t fen) override {
    asked_.push_back(fen);
    if (fen < 600) return std::nullopt;
    // Both limits are inclusive: 600 fen already gets coupon 1 and 3000 fen already gets coupon 2.
    return CouponItem{fen >= 3000 ? 2 : 1};
  }
  std::int64_t getCouponDeductible(int id) override { return id == 2 ? 500 : 250; }
  std::optional<std::string> couponIcon(int) override { return std::string(); }

 private:
  std::vector<std::int64_t>& asked_;
};

class CouponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    button = uikit::KVButton::create();
    button->setContentSize({200, 80});
    scene->addChild(button);
  }
  void TearDown() override {
    scene.reset();
    engine::Director::getInstance().reset();
  }
  // No badge gives an empty text and a badge without a label gives "?", so a failed comparison
  // tells the two apart.
  static std::string badgeText(CouponButtonProtocal& c) {
    if (!c.getBadge()) return "";
    for (const auto& child : c.getBadge()->getChildren()) {
      if (auto* l = dynamic_cast<engine::Label*>(child.get())) return l->getString();
    }
    return "?";
  }
  std::shared_ptr<engine::Scene> scene;
  std::shared_ptr<uikit::KVButton> button;
  // Must stay declared before `coupons`, which takes a reference to it when the members are built.
  std::vector<std::int64_t> asked;
  app::testing::TestServices services;
  app::testing::InFront<CouponSource, TwoCoupons> coupons{asked};
};

TEST_F(CouponTest, TheBadgeShowsTheDeductionForTheGoodsPrice) {
  auto* c = uikit::addCouponForA1(*button, CouponGoods{true, 6.0});
  // 6.0 yuan is looked up once, as 600 fen. That just reaches coupon 1, whose 250 fen are shown as
  // 2 yuan.
  EXPECT_EQ(asked, std::vector<std::int64_t>{600});
  ASSERT_NE(c->getBadge(), nullptr);
  EXPECT_EQ(badgeText(*c), "减2元");
  EXPECT_EQ(c->getBadge()->getPosition(), engine::Vec2(27, 80 - 33));
  EXPECT_EQ(c->getBadge()->getLocalZOrder(), CouponButtonProtocal::kBadgeZ);
  EXPECT_EQ(CouponButtonProtocal::of(*button), c);
  EXPECT_EQ(CouponButtonProtocal::exportMethods(*button), c) << "attached once";

  // 60 yuan would earn coupon 2, so it is the false flag that takes the badge away here.
  c->updateGoodsDataForCoupon(CouponGoods{false, 60.0});
  EXPECT_EQ(c->getBadge(), nullptr);
  c->updateGoodsDataForCoupon(std::nullopt);
  EXPECT_EQ(c->getBadge(), nullptr);
  c->updateGoodsDataForCoupon(CouponGoods{true, 2.0});  // no coupon for that price
  EXPECT_EQ(c->getBadge(), nullptr);
}

TEST_F(CouponTest, TheBoundBadgeFollowsTheEnabledState) {
  button->setEnabled(false);
  auto* c = uikit::addCouponForA2(*button, CouponGoods{true, 10.0});
  ASSERT_NE(c->getBadge(), nullptr);
  EXPECT_FALSE(c->getBadge()->isVisible()) << "built while disabled";
  button->setEnabled(true);
  engine::Director::getInstance().runFrames(1);
  EXPECT_TRUE(c->getBadge()->isVisible());
  button->setEnabled(false);
  engine::Director::getInstance().runFrames(1);
  EXPECT_FALSE(c->getBadge()->isVisible());

  auto store = uikit::KVButton::create();
  scene->addChild(store);
  store->setEnabled(false);
  auto* s = uikit::addCouponForStore(*store, CouponGoods{true, 10.0});
  engine::Director::getInstance().runFrames(1);
  EXPECT_TRUE(s->getBadge()->isVisible()) << "the store's badge is not bound";
}

TEST_F(CouponTest, ThePayTypeReceiverHearsChangesInYuan) {
  std::vector<double> heard;
  auto* c = uikit::addCouponForPayType(*button, CouponGoods{true, 10.0}, [&](double y) { heard.push_back(y); });
  c->updateCoupon();                                   // same coupon: no call
  c->updateGoodsDataForCoupon(CouponGoods{true, 30.0});  // coupon 2
  c->updateGoodsDataForCoupon(std::nullopt);
  // Attaching already reports 2.5 for coupon 1, 30 yuan brings 5.0 for coupon 2, and losing the
  // goods reports 0.0.
  EXPECT_EQ(heard, (std::vector<double>{2.5, 5.0, 0.0}));
}

TEST_F(CouponTest, WithoutACouponSourceNoBadgeAppears) {
  // An empty pointer takes the place of the source; 100 yuan would otherwise earn coupon 2.
  replaceService(std::unique_ptr<CouponSource>());
  auto* c = uikit::addCouponForCHDF(*button, CouponGoods{true, 100.0});
  EXPECT_EQ(c->getBadge(), nullptr);
  EXPECT_EQ(c->getCouponItemData(), std::nullopt);
}

}  // namespace
}  // namespace app::views
