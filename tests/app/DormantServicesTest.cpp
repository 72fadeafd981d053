// The dormant pet economy and the toast texts joined to the running program.
#include "src/app/DormantServices.h"

#include <gtest/gtest.h>

#include "src/app/manager.h"
#include "src/app/models/toast/ToastManager.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

class DormantServicesTest : public testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // Only make is replaced in this copy, so the module's other settings stay. The lookup answers
    // null for any table but ToastConfig.
    Manager::Module module = Manager::managerModule<ToastManager>();
    module.make = [this] {
      return std::static_pointer_cast<void>(std::make_shared<ToastManager>([this](std::string_view name) -> const Json* {
        return name == "ToastConfig" ? &toastRows : nullptr;
      }));
    };
    gMgr().addModule(ManagerPath::kToast, std::move(module));
    installDormantServices();
  }
  // The toast manager's lookup captures this fixture, so the manager is cleared while toastRows
  // still exists; the base goes last.
  void TearDown() override {
    gMgr().clearManager(ManagerPath::kToast);
    app::testing::uninstall<views::ToastTexts>();
    ControllerTest::TearDown();
  }
  // A missing layer or root node counts as 0, so a test fails on the number, not on a null
  // pointer.
  static std::size_t toastsOn(ControllerBase& controller) {
    auto* layer = controller.getToastRootLayer();
    return layer && layer->getRootNode() ? layer->getRootNode()->getChildrenCount() : 0;
  }

  // An array of one row object, so 33 is the only id that can be found.
  Json toastRows = Json::array({{{"id", 33}, {"content", "上次请求还在处理"}, {"showTime", 2}}});
};

// The count goes 1, 1, 2: id 33 has a row, 34 has none, and plain text needs none.
TEST_F(DormantServicesTest, ToastsByIdReadTheToastTable) {
  auto controller = enter("LobbyController");
  const pet::PetServices services = programPetServices();
  services.showToastById(33);
  EXPECT_EQ(toastsOn(*controller), 1u);
  services.showToastById(34);  // no row: nothing shown
  EXPECT_EQ(toastsOn(*controller), 1u);
  services.showToast("钻石数量异常，钻石不足");
  EXPECT_EQ(toastsOn(*controller), 2u);
  EXPECT_EQ(services.controllerClassName(), "LobbyController");
}

// The second call asks for the services anew, so showing once cannot depend on the caller keeping
// them.
TEST_F(DormantServicesTest, ThePetDataErrorIsTheScreensAlert) {
  auto controller = enter();
  programPetServices().showDataErrorAlert("");
  EXPECT_EQ(controller->getAlertCount(), 1);
  programPetServices().showDataErrorAlert("");
  EXPECT_EQ(controller->getAlertCount(), 1);  // shown once
}

// Without enter() there is no controller; the calls must simply return, and the class name is
// empty.
TEST_F(DormantServicesTest, WithoutAScreenNothingIsShown) {
  const pet::PetServices services = programPetServices();
  services.showToastById(33);
  services.showDataErrorAlert("");
  services.showToast("x");
  EXPECT_EQ(services.controllerClassName(), "");
}

// A registered module only says how to make its manager; installing the services must not already
// build it.
TEST_F(DormantServicesTest, TheRegistryMakesThePetManagerOnlyWhenAsked) {
  EXPECT_TRUE(gMgr().hasModule(ManagerPath::kPet));
  EXPECT_FALSE(gMgr().hasManager(ManagerPath::kPet));
}

}  // namespace
}  // namespace app
