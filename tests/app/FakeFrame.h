#pragma once
// Fakes of the services the application frame reaches: the toasts into a test's own list, the
// scenes, the login session, the effects of server replies and the statistics. Each is put in
// front with InFront (FakeServices.h) and records what the code asked of it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/models/login/LoginNotice.h"
#include "src/app/models/login/LoginSession.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/network/RequestBase.h"
#include "src/app/scenes/SceneHost.h"
#include "src/app/services/ScreenToasts.h"
#include "src/app/services/StartUpSteps.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/root/MarqueeSource.h"
#include "src/app/views/root/ToastTexts.h"
#include "tests/app/FakeServices.h"

namespace app::testing {

// The request layer's transport-failure toast into one list, every other toast into another: for
// tests that tell the layer's toast from the one the code under test shows.
class LayerToastsApart : public ToastsInto {
 public:
  LayerToastsApart(std::vector<std::string>& own, std::vector<std::string>& layer)
      : ToastsInto(own), layer_(layer) {}
  using ToastsInto::showToast;
  void showToast(std::string_view text, float seconds) override {
    if (text == RequestBase::kTransportToast) layer_.emplace_back(text);
    else ToastsInto::showToast(text, seconds);
  }

 private:
  std::vector<std::string>& layer_;
};

// Server replies that move neither the clock nor the session; what they asked is kept.
class RecordedReplies : public ReplyEffects {
 public:
  void syncTime(double serverTime) override { synced.push_back(serverTime); }
  void endSession() override { ++sessionsEnded; }
  bool debugToastEnabled() override { return debugToasts; }

  std::vector<double> synced;
  int sessionsEnded = 0;
  bool debugToasts = false;
};

using FakeReplies = InFront<ReplyEffects, RecordedReplies>;

// Scenes that are asked for and never shown; a test sets the controller the running scene has.
class RecordedScenes : public SceneHost {
 public:
  RecordedScenes() = default;
  // Each request's name, or the whole request, goes into the test's own list as well.
  explicit RecordedScenes(std::vector<std::string>* names) : names_(names) {}
  explicit RecordedScenes(std::vector<SceneRequest>* requests) : requests_(requests) {}

  std::shared_ptr<GameController> showScene(const SceneRequest& request) override {
    if (names_) names_->push_back(request.name);
    if (requests_) requests_->push_back(request);
    return shown;
  }
  std::shared_ptr<GameController> runningSceneController() override { return running; }
  std::optional<std::string> runningSceneMusic() override { return music; }

  std::shared_ptr<GameController> shown;    // what showScene answers
  std::shared_ptr<GameController> running;  // the running scene's controller
  std::optional<std::string> music;

 private:
  std::vector<std::string>* names_ = nullptr;
  std::vector<SceneRequest>* requests_ = nullptr;
};

using FakeScenes = InFront<SceneHost, RecordedScenes>;

// The maintenance notices the login asked for, into the test's list.
class NoticesInto : public LoginNotice {
 public:
  explicit NoticesInto(std::vector<std::string>* texts) : texts_(texts) {}
  void showLoginBlockNotice(std::string_view content) override { texts_->emplace_back(content); }

 private:
  std::vector<std::string>* texts_;
};

// The statistics the frame reported.
class RecordedStatistics : public FrameStatistics {
 public:
  // Each call's name ("createStatisticsManager", ...) goes into the test's list as well.
  explicit RecordedStatistics(std::vector<std::string>* calls = nullptr) : calls_(calls) {}
  void createStatisticsManager() override { note("createStatisticsManager"); }
  void startSendEventScheduler() override { note("startSendEventScheduler"); }
  void stLEActive() override { note("stLEActive"); }
  void stLEClientError(const ClientErrorReport& report) override {
    note("stLEClientError");
    reports.push_back(report);
  }

  std::vector<ClientErrorReport> reports;

 private:
  void note(const char* call) {
    if (calls_) calls_->emplace_back(call);
  }
  std::vector<std::string>* calls_;
};

using FakeStatistics = InFront<FrameStatistics, RecordedStatistics>;

// Takes an interface's installed object down (a test's teardown after installing the real one).
template <class Iface>
void uninstall() {
  installService(static_cast<Iface*>(nullptr));
}

// Every service installFrameServices and installDormantServices install, taken down again (the
// fakes in front stay with their owners).
inline void uninstallFrameServices() {
  uninstall<StartUpSteps>();
  uninstall<SceneHost>();
  uninstall<FrameStatistics>();
  uninstall<LoginSession>();
  uninstall<LoginNotice>();
  uninstall<ReplyEffects>();
  uninstall<views::ToastTexts>();
  uninstall<views::MarqueeSource>();
}

}  // namespace app::testing
