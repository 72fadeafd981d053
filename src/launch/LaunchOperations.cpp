#include "src/launch/LaunchOperations.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "src/launch/LaunchManager.h"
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
    const auto layout =
        UpdateAlertMediator::layoutFor(manager.getNewAppAward().has_value(), manager.getNewAppBanner().has_value());
    std::shared_ptr<engine::Node> node = LaunchUtils::getCcsViewByName(layout);
    if (!node) return nullptr;
    const engine::Size size = engine::Director::getInstance().getWinSize();
    node->setPosition({size.width / 2, size.height / 2});
    scene.addChild(node);
    return Mediator::create<UpdateAlertMediator>(node);
  }

 private:
  static UpdateManager& m() { return gLaunchMgr().getUpdateManager(); }
};

std::shared_ptr<RegengOperations>& regeng() {
  static std::shared_ptr<RegengOperations> ops = std::make_shared<RegengOperations>();
  return ops;
}
std::shared_ptr<UpdateOperations>& update() {
  static std::shared_ptr<UpdateOperations> ops = std::make_shared<UpdateManagerOperations>();
  return ops;
}
}  // namespace

RegengOperations& regengOperations() { return *regeng(); }
void setRegengOperations(std::shared_ptr<RegengOperations> operations) {
  regeng() = operations ? std::move(operations) : std::make_shared<RegengOperations>();
}
UpdateOperations& updateOperations() { return *update(); }
void setUpdateOperations(std::shared_ptr<UpdateOperations> operations) {
  update() = operations ? std::move(operations) : std::make_shared<UpdateManagerOperations>();
}

}  // namespace launch
