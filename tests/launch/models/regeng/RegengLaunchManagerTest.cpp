// The offer check of the version reply and what follows from it, without a server.
#include "src/launch/models/regeng/RegengLaunchManager.h"

#include <gtest/gtest.h>

#include "src/app/AppToLaunch.h"
#include "src/launch/LaunchManager.h"

namespace launch {
namespace {

using Json = nlohmann::ordered_json;

// The launch globals belong to the whole process, so they are reset on both sides of each test.
// The address set here is only the front part of the expected update address; nothing connects to
// it.
class RegengOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::resetLaunchGlobals();
    app::launchGlobals().paramHttpUrl = "http://127.0.0.1:1/resfile/brumvale/dev";
  }
  void TearDown() override { app::resetLaunchGlobals(); }
};

TEST_F(RegengOfferTest, ResCodeOfThisAppVersionDecidesTheOffer) {
  struct Case {
    const char* info;
    CheckRegengResult::Value check;
    int code;
  };
  // The app version is 1.0 and the res version in use 100001, so only a larger code under "1.0" is
  // an offer. A whole number counts as a number or as digits in a string; anything else reads as
  // 0.
  const Case cases[] = {
      {R"({"res_ver":{"1.0":{"res_code":100002}}})", CheckRegengResult::HAS_UPDATE, 100002},
      {R"({"res_ver":{"1.0":{"res_code":"100003"}}})", CheckRegengResult::HAS_UPDATE, 100003},
      {R"({"res_ver":{"1.0":{"res_code":100001}}})", CheckRegengResult::NO_UPDATE, 100001},  // in use already
      {R"({"res_ver":{"1.0":{"res_code":100000}}})", CheckRegengResult::NO_UPDATE, 100000},
      {R"({"res_ver":{"1.0":{"res_code":0}}})", CheckRegengResult::NO_UPDATE, 0},
      {R"({"res_ver":{"1.0":{"res_code":"abc"}}})", CheckRegengResult::NO_UPDATE, 0},
      {R"({"res_ver":{"1.0":{"res_code":100002.5}}})", CheckRegengResult::NO_UPDATE, 0},
      {R"({"res_ver":{"1.0":{}}})", CheckRegengResult::NO_UPDATE, 0},
      {R"({"res_ver":{"1.1":{"res_code":100002}}})", CheckRegengResult::NO_UPDATE, 0},
      {R"({"res_ver":[1]})", CheckRegengResult::NO_UPDATE, 0},
      {R"({})", CheckRegengResult::NO_UPDATE, 0},
  };
  for (const Case& c : cases) {
    RegengLaunchManager m;
    // Starts from a status that no row expects, so the result must have been set by didGetData.
    m.setCheckStatus(CheckRegengResult::WAIT_UPDATE);
    Json info = Json::parse(c.info);
    m.didGetData(200, &info);
    EXPECT_EQ(m.getCheckStatus(), c.check) << c.info;
    // The code is kept even when it is no offer, as with 100000. A code above 0 therefore does not
    // mean that there is an update; the check status tells.
    EXPECT_EQ(m.getNewResVer(), c.code) << c.info;
    EXPECT_EQ(m.getNewResUrl(), c.code > 0 ? "http://127.0.0.1:1/resfile/brumvale/dev/res/1.0/" +
                                                 std::to_string(c.code) + "/"
                                           : "")
        << c.info;
  }
}

TEST_F(RegengOfferTest, FailedReplyChangesNothing) {
  RegengLaunchManager m;
  Json info = Json::parse(R"({"res_ver":{"1.0":{"res_code":100002}}})");
  m.didGetData(200, &info);
  // Set after the good reply, which left HAS_UPDATE, so that a failed reply touching the status
  // would show.
  m.setCheckStatus(CheckRegengResult::WAIT_UPDATE);
  // Three ways to fail: no reply at all, an error status with a usable body, and a good status
  // without a body.
  m.didGetData(0, nullptr);
  m.didGetData(500, &info);
  m.didGetData(200, nullptr);
  EXPECT_EQ(m.getCheckStatus(), CheckRegengResult::WAIT_UPDATE);
  EXPECT_FALSE(m.hasRegeng());
  EXPECT_EQ(m.getNewResVer(), 100002);  // the data of the last good reply stays
}

TEST_F(RegengOfferTest, ForceFlagAndSmallDownloadLimit) {
  struct Case {
    const char* info;
    bool force;
    double limit;
  };
  // An update is forced while lastForceVer is not below the res version in use, 100001: an equal
  // value forces, 100000 does not. lastForceVer may be digits in a string, but a limit given as a
  // string is ignored and leaves the default of 999.
  const Case cases[] = {
      {R"({})", false, 999},
      {R"({"lastForceVer":100001})", true, 999},
      {R"({"lastForceVer":"100001","newSmallResLimit":5})", true, 5},
      {R"({"lastForceVer":100000,"newSmallResLimit":0.5})", false, 0.5},
      {R"({"lastForceVer":"soon","newSmallResLimit":"5"})", false, 999},
  };
  for (const Case& c : cases) {
    RegengLaunchManager m;
    Json info = Json::parse(c.info);
    m.didGetData(200, &info);
    EXPECT_EQ(m.getNewResForce(), c.force) << c.info;
    EXPECT_EQ(m.getNewSmallResLimit(), c.limit) << c.info;
  }
  // A limit of 0 makes every update large, even one of no bytes.
  RegengLaunchManager m;
  Json zero = Json::parse(R"({"newSmallResLimit":0})");
  m.didGetData(200, &zero);
  // The size must be strictly below the limit, and 0 is not below 0.
  EXPECT_FALSE(m.isSmallResDownload());
  // Forcing follows the res version in use.
  Json force = Json::parse(R"({"lastForceVer":100002})");
  m.didGetData(200, &force);
  EXPECT_TRUE(m.getNewResForce());
  // No new reply arrives in between, so the answer is worked out from the globals at each call:
  // 100002 forces at 100001 but no longer at 100003.
  app::launchGlobals().resVersion = 100003;
  EXPECT_FALSE(m.getNewResForce());
}

}  // namespace
}  // namespace launch

namespace launch {
namespace {

TEST(RegengRegistryTest, OneManagerForTheWholeProcess) {
  RegengLaunchManager& first = gLaunchMgr().getRegengManager();
  // Compares addresses, so an equal copy would not pass.
  EXPECT_EQ(&first, &gLaunchMgr().getRegengManager());
  EXPECT_EQ(first.getStatus(), RegengStatus::NONE);
  EXPECT_EQ(first.getCheckStatus(), CheckRegengResult::NONE);
  // Comes after the checks, so that later tests do not start from the manager used here.
  gLaunchMgr().reset();
}

}  // namespace
}  // namespace launch
