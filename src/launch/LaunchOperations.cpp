/*
 * Forwards calls made through the two operation interfaces to the managers reached from
 * gLaunchMgr(), turning plain ints into the managers' status enums on the way in and sizes and
 * counts into the interface's types on the way out. The adapters look their manager up again at
 * each call and keep no pointer to it. Each interface has one process-wide slot, filled with the
 * default adapter on first use; the getters hand out a reference to what the slot holds and the
 * setters swap it. The only state an adapter keeps itself is the flag that hides the hot-update
 * alert.
 */
#include "src/launch/LaunchOperations.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/models/regeng/RegengLaunchManager.h"
#include "src/launch/models/update/UpdateAlertMediator.h"
#include "src/launch/models/update/UpdateManager.h"
#include "src/launch/utils/LaunchUtils.h"

namespace launch {
namespace {

// The launcher's app-update manager.
class UpdateManagerOperations : public UpdateOperations {
 public:
  void setUpdateCheckType(int /*checkUpdateType*/) override {}
  void setCheckStatus(int status) override { m().setCheckStatus(static_cast<CheckUpdateResult::Value>(status)); }
  void didGetData(int code, const OperationValue& data) override { m().didGetData(code, data); }
  bool hasUpdate() const override { return m().hasUpdate(); }
  bool isNeedShowUpdateAtLaunch() const override { return m().isNeedShowUpdateAtLaunch(); }
  bool hasData() const override { return m().getData().has_value(); }
  void setIsDidShowUpdateScene(bool shown) override { m().setIsDidShowUpdateScene(shown); }
  int getDownloadStatus() const override { return m().getDownloadStatus(); }
  double getProgress() const override { return m().getProgress(); }
  std::shared_ptr<void> showUpdateAlert(engine::Node& scene) override {
    auto& manager = m();
    // The layout depends only on which of the two extras, award and banner, the manager holds at
    // this moment, so extras that arrive later do not change an alert already built.
    const auto layout =
        UpdateAlertMediator::layoutFor(manager.getNewAppAward().has_value(), manager.getNewAppBanner().has_value());
    std::shared_ptr<engine::Node> node = LaunchUtils::getCcsViewByName(layout);
    // Without a view nothing has been added to the scene yet, so the caller gets null and the
    // scene is as it was.
    if (!node) return nullptr;
    const engine::Size size = engine::Director::getInstance().getWinSize();
    // Half the window size in each direction: a 1280 by 720 window puts the node at (640, 360).
    node->setPosition({size.width / 2, size.height / 2});
    scene.addChild(node);
    return Mediator::create<UpdateAlertMediator>(node);
  }

 private:
  static UpdateManager& m() { return gLaunchMgr().getUpdateManager(); }
};

// The launcher's hot-update manager.
class RegengManagerOperations : public RegengOperations {
 public:
  void setCheckStatus(int status) override { m().setCheckStatus(static_cast<CheckRegengResult::Value>(status)); }
  // The manager takes a pointer because it accepts a missing reply; through this path it is never
  // null. It copies the reply when the code is 200, so the reference need only live for the call.
  void didGetData(int code, const OperationValue& reply) override { m().didGetData(code, &reply); }
  bool hasRegeng() const override { return m().hasRegeng(); }
  void start() override { m().start(); }
  bool isWaitDownloadFlist() const override { return m().isWaitDownloadFlist(); }
  // The flag is tested first, so after hideRegeng the manager is not asked at all. The flag
  // belongs to this adapter: installing a new default through setRegengOperations starts again
  // with it false.
  bool isNeedShowRegeng() const override { return !hidden_ && m().isNeedShowRegeng(); }
  void setBackDownLoad(bool flag) override { m().setBackDownLoad(flag); }
  int getStatus() const override { return m().getStatus(); }
  std::optional<double> getProgress() const override { return m().getProgress(); }
  bool isSmallResDownload() const override { return m().isSmallResDownload(); }
  bool getNewResForce() const override { return m().getNewResForce(); }
  // The size is wrapped whatever its value, so this adapter never gives nullopt, unlike the base
  // class.
  std::optional<double> getTotalDownloadSize() const override {
    return static_cast<double>(m().getTotalDownloadSize());
  }
  int getNewResVer() const override { return m().getNewResVer(); }
  int getRemainFileCount() const override { return static_cast<int>(m().getRemainFileCount()); }
  void setNonWifiDownload(bool flag) override { m().setNonWifiDownload(flag); }
  void startDownloadFile() override { m().startDownloadFile(); }
  // The player put the alert away: the scene is not asked for again in this run.
  void hideRegeng() override { hidden_ = true; }

 private:
  static RegengLaunchManager& m() { return gLaunchMgr().getRegengManager(); }
  bool hidden_ = false;
};

// A function-local static is built at the first call, so code that runs during static
// initialization elsewhere can use the slot without depending on the order of source files.
std::shared_ptr<RegengOperations>& regengOps() {
  static std::shared_ptr<RegengOperations> ops = std::make_shared<RegengManagerOperations>();
  return ops;
}
std::shared_ptr<UpdateOperations>& updateOps() {
  static std::shared_ptr<UpdateOperations> ops = std::make_shared<UpdateManagerOperations>();
  return ops;
}
}  // namespace

// The reference stays valid only while the slot, or another owner, holds the object. Fetch it anew
// after setRegengOperations instead of storing it.
RegengOperations& regengOperations() { return *regengOps(); }
void setRegengOperations(std::shared_ptr<RegengOperations> operations) {
  // The slot is never left empty, which is what lets regengOperations dereference it without a
  // check.
  regengOps() = operations ? std::move(operations) : std::make_shared<RegengManagerOperations>();
}
UpdateOperations& updateOperations() { return *updateOps(); }
void setUpdateOperations(std::shared_ptr<UpdateOperations> operations) {
  // As for the hot update, null becomes a fresh default adapter, so updateOperations can always
  // dereference the slot.
  updateOps() = operations ? std::move(operations) : std::make_shared<UpdateManagerOperations>();
}

}  // namespace launch
