#include "src/app/AppServices.h"

#include "engine/base/Log.h"
#include "src/app/AppGlobals.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/network/SocketClient.h"
#include "src/app/services/AppRouting.h"
#include "src/app/services/DialogServices.h"
#include "src/app/services/DownloadPictures.h"
#include "src/app/services/ManagedCurrentGame.h"
#include "src/app/services/ManagerToolkit.h"
#include "src/app/services/ScreenRequests.h"
#include "src/app/services/ScreenToasts.h"
#include "src/app/services/ServiceReadings.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

namespace {

// Builds one service and installs it at once, so the next one may already reach it.
template <class T>
T* build(std::unique_ptr<T>& slot, std::unique_ptr<T> object) {
  slot = std::move(object);
  installService(slot.get());
  return slot.get();
}

}  // namespace

AppServices::AppServices(std::string_view platformName) {
  build(registry_, std::make_unique<Manager>());
  build(bridge_, createAppMiddleManager(platformName));
  engine::log(engine::LogLevel::Info, "APP", "...........MsgManager:init().................");
  build(bus_, std::make_unique<MsgManager>());
  build(time_, std::make_unique<KVTime>());
  // The stores read their save files as they open; the clock keeps its offset in the user store.
  build(userStore_, std::make_unique<UserDefaultManager>())->init();
  time_->setStore(userStore_.get());
  build(todayStore_, std::make_unique<TodayManager>())->init();
  build(audio_, std::make_unique<AudioManager>());
  build(networkPoll_, std::make_unique<NetworkManager>());
  build(http_, std::make_unique<HttpClient>());
  build(socket_, std::make_unique<SocketClient>());
  build(statistics_, std::make_unique<STManager>());
  build(login_, std::make_unique<LoginManager>())->bindSocketLoginFlag();
  build(toasts_, std::unique_ptr<Toasts>(std::make_unique<ScreenToasts>()));
  dialogs_ = std::make_unique<DialogServices>();
  build(readings_, std::unique_ptr<GameReadings>(std::make_unique<ServiceReadings>()));
  build(requests_, std::unique_ptr<GameRequests>(std::make_unique<ScreenRequests>()));
  build(routing_, std::unique_ptr<Routing>(std::make_unique<AppRouting>()));
  build(currentGame_, std::unique_ptr<CurrentGame>(std::make_unique<ManagedCurrentGame>()));
  build(pictures_, std::unique_ptr<uikit::PictureCache>(std::make_unique<DownloadPictures>()));
  build(videos_, std::unique_ptr<uikit::RewardedVideos>(std::make_unique<ManagerVideos>()));
  build(marquee_, std::unique_ptr<uikit::MarqueeMessages>(std::make_unique<ManagerMarquee>()));
}

AppServices::~AppServices() {
  // Taken down in the reverse order, each uninstalled before it goes, so nothing reaches a
  // service that is already gone.
  auto down = [](auto& slot) {
    installService(static_cast<decltype(slot.get())>(nullptr));
    slot.reset();
  };
  down(marquee_);
  down(videos_);
  down(pictures_);
  down(requests_);
  down(readings_);
  dialogs_.reset();
  down(currentGame_);
  down(routing_);
  down(toasts_);
  down(login_);
  down(statistics_);
  down(socket_);
  down(http_);
  down(networkPoll_);
  down(audio_);
  down(todayStore_);
  if (time_) time_->setStore(nullptr);
  down(userStore_);
  down(time_);
  down(bus_);
  down(bridge_);
  down(registry_);
}

AppServices& appServices() {
  // Never released: at exit the network loop may already be gone and targets with static
  // lifetime may still unregister from the bus.
  static AppServices* services = new AppServices(targetPlatformName());
  return *services;
}

}  // namespace app
