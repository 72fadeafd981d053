/*
 * Drives a poller of the network type on simulated time and records the statuses it broadcasts.
 * The type comes from a lambda over type_, so a test changes the network by assigning that member
 * and then runs the director's clock.
 */
#include "src/app/utils/NetworkManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Director.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

class NetworkPollTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    // Starts from a director without leftovers of earlier tests, since the poll runs on its clock.
    engine::Director::getInstance().reset();
    services.build();
    regMsg(*this, [this](const MsgEvent& e) { heard_.push_back(e.msg()["status"].get<int>()); },
           "didChangeNetworkStatus");
  }
  void TearDown() override {
    poll_.stopLinstener();
    engine::Director::getInstance().reset();
  }
  void runFor(double s) { engine::Director::getInstance().runFor(s); }

  int type_ = 1;
  int asked_ = 0;
  NetworkManager poll_{[this] {
    ++asked_;
    return type_;
  }};
  std::vector<int> heard_;
  app::testing::TestServices services;
};

TEST_F(NetworkPollTest, BroadcastsOnlyChangesEveryTwoSeconds) {
  poll_.startLinstener();
  poll_.startLinstener();  // one poll only
  runFor(1.9);
  EXPECT_EQ(asked_, 0);
  runFor(0.2);  // first poll: nothing changed since the first reading
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(poll_.getNetStatus(), 1);

  // The clock stands at 2.1 s, so the change is noticed by the poll at 4 s: silent at 3.1, heard
  // at 4.1. The polls at 6 and 8 s find the same type and stay quiet.
  type_ = 0;
  runFor(1.0);
  EXPECT_TRUE(heard_.empty());  // not before the next poll
  runFor(1.0);
  EXPECT_EQ(heard_, std::vector<int>{0});
  runFor(4.0);
  EXPECT_EQ(heard_, std::vector<int>{0});

  type_ = 1;
  runFor(2.0);
  EXPECT_EQ(heard_, (std::vector<int>{0, 1}));
  EXPECT_EQ(poll_.getNetStatus(), 1);

  int before = asked_;
  poll_.stopLinstener();
  type_ = 2;
  runFor(10);
  EXPECT_EQ(asked_, before);
  EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(NetworkPollTest, TheKnownTypeIsReadOnceThenKeptBySetNetStatus) {
  EXPECT_EQ(poll_.getNetStatus(), 1);
  type_ = 2;
  EXPECT_EQ(poll_.getNetStatus(), 1);
  EXPECT_EQ(asked_, 1);
  // Stores the new type as already known, so the following tick compares 2 with 2 and broadcasts
  // nothing.
  poll_.setNetStatus(2);
  poll_.tick();
  EXPECT_TRUE(heard_.empty());
}

}  // namespace
}  // namespace app
