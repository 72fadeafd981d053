/*
 * Checks how the app's services are reached: through global functions and shared() accessors that
 * must lead to the objects AppServices built. The fixture supplies a built set in services, which
 * single tests rebuild for another platform or take down. The cases also cover a fake standing in
 * for a service, a stored clock offset, and what an accessor does once the set is gone.
 */
#include "src/app/AppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clock.h"
#include "src/app/Routing.h"
#include "src/app/controllers/CurrentGame.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AppMiddleManager_android.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

class AppServicesTest : public testing::ServicesTest {};

// Addresses are compared, not values, so a second object with equal contents would fail the test.
TEST_F(AppServicesTest, EveryGlobalNameReachesTheBuiltObject) {
  AppServices& s = *services;
  EXPECT_EQ(&gMgr(), &s.registry());
  EXPECT_EQ(&gAppMiddleMgr(), &s.bridge());
  EXPECT_EQ(&MsgManager::shared(), &s.bus());
  EXPECT_EQ(&KVTime::shared(), &s.time());
  EXPECT_EQ(&UserDefaultManager::shared(), &s.userStore());
  EXPECT_EQ(&TodayManager::shared(), &s.todayStore());
  EXPECT_EQ(&gMgr().getUserDefaultManager(), &s.userStore()) << "the registry hands out the same store";
  EXPECT_EQ(&gMgr().getTodayManager(), &s.todayStore());
  EXPECT_EQ(&gAudioMgr(), &s.audio());
  EXPECT_EQ(&gNetworkManager(), &s.networkPoll());
  EXPECT_EQ(&gHttpClient(), &s.http());
  EXPECT_EQ(&gSocketClient(), &s.socket());
  EXPECT_EQ(&gKVSTMgr(), &s.statistics());
  EXPECT_EQ(&getLoginManager(), &s.login());
  EXPECT_EQ(&toasts(), &s.toasts());
  EXPECT_EQ(&routing(), &s.routing());
  EXPECT_EQ(&currentGame(), &s.currentGame());
}

TEST_F(AppServicesTest, AFakeServiceStandsInFrontOfTheBuiltOneWhileItLives) {
  {
    // The inner block ends the fake's life before the last check, which shows that the built
    // service is reached again.
    testing::FakeToasts fake;
    toasts().showToast("一");
    toasts().showToastById(7);
    EXPECT_EQ(fake->texts, std::vector<std::string>{"一"});
    // The call above gave no duration, so the default one must have been recorded.
    EXPECT_EQ(fake->times, std::vector<float>{Toasts::kDefaultSeconds});
    EXPECT_EQ(fake->ids, std::vector<int>{7});
  }
  EXPECT_EQ(&toasts(), &services->toasts());
}

TEST_F(AppServicesTest, TheClockKeepsItsOffsetInTheBuiltUserStore) {
  engine::ManualClock device(1700000000.0);
  KVTime::shared().setClock(&device);
  KVTime::shared().SynTime(1700000000.0 - 120);
  // The offset is device time minus server time: the server is 120 s behind the device, so +120 is
  // stored. It is read back through the registry to show which store received it.
  EXPECT_EQ(gMgr().getUserDefaultManager().getInt(KVTime::kDeltaTimeKey), 120);
  // The manual clock is a local of this test, so the shared time object must let go of it before
  // it is destroyed.
  KVTime::shared().setClock(nullptr);
}

TEST_F(AppServicesTest, TheBridgeIsChosenByPlatformName) {
  // The cast gives null for any other bridge type, so this first check relies on the fixture not
  // building for Android by default.
  EXPECT_EQ(dynamic_cast<AppMiddleManager_android*>(&gAppMiddleMgr()), nullptr);
  services.build("android");
  // The accessor is called again after the rebuild, because the bridge seen before it may no
  // longer exist.
  EXPECT_NE(dynamic_cast<AppMiddleManager_android*>(&gAppMiddleMgr()), nullptr);
}

#if !JUNQI_IS_RELEASE
TEST_F(AppServicesTest, TakenDownTheRequiredServicesAreGoneAndTheFirstUseOnesMakeThemselves) {
  services.reset();
  // A death test runs its statement in a child process and matches the error output, so the abort
  // does not end the test run and the next check can follow.
  EXPECT_DEATH(gMgr(), "gMgr was used before app_main built it");
  EXPECT_DEATH(MsgManager::shared(), "MsgManager was used before app_main built it");
  EXPECT_DEATH(gKVSTMgr(), "gKVSTMgr was used before app_main built it");
  // The login manager and the socket client are made on first use.
  EXPECT_EQ(&getLoginManager(), &getLoginManager());
  // Two calls giving the same address show that the object is made once and kept, not made anew
  // for each call.
  EXPECT_EQ(&gSocketClient(), &gSocketClient());
}
#endif

}  // namespace
}  // namespace app
