/*
 * Fills the pet module's service table with functions that reach the current screen, and registers
 * the pet manager and the toast texts with the program's registries. Nothing is bound to a screen
 * here: each function looks up the current controller when it is called. The same table therefore
 * stays usable across scene changes and while no screen exists.
 */
#include "src/app/DormantServices.h"

#include <string>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/manager.h"
#include "src/app/services/ManagerToastTexts.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app {

pet::PetServices programPetServices() {
  pet::PetServices s;
  s.showDataErrorAlert = [](std::string_view detail) {
    ControllerBase* controller = ControllerBase::current();
    // Either the controller or its alert layer may be null; both cases end in the log line.
    if (auto* alerts = controller ? controller->getAlertRootLayer() : nullptr) alerts->showDataErrorAlert(detail);
    else printInfo("pet data error without a screen");
  };
  s.showToastById = [](int toastId) {
    ControllerBase* controller = ControllerBase::current();
    // Without a screen or a toast layer the toast is dropped silently, unlike showToast, which
    // logs the text.
    if (auto* toasts = controller ? controller->getToastRootLayer() : nullptr) toasts->addToastByConfigId(toastId);
  };
  s.showToast = [](std::string_view text) {
    if (ControllerBase* controller = ControllerBase::current()) controller->addToast(text);
    else printInfo("toast without a screen: {}", std::string(text));
  };
  // The alert root layer has no diamond-shortage alert: its text is shown as a toast.
  s.showDiamondNotenough = [](std::string_view text) {
    if (ControllerBase* controller = ControllerBase::current()) controller->addToast(text);
  };
  s.controllerClassName = [] {
    ControllerBase* controller = ControllerBase::current();
    return controller ? std::string(controller->getClassName()) : std::string();
  };
  s.checkNetword = [] {
    ControllerBase* controller = ControllerBase::current();
    // With no screen to ask, the network manager decides: status 0 answers false, any other value
    // true.
    return controller ? controller->checkNetword() : gNetworkManager().getNetStatus() != 0;
  };
  s.showAttestAlert = [](std::optional<int> index) {
    ControllerBase* controller = ControllerBase::current();
    // A missing index is passed on as 0.
    if (auto* alerts = controller ? controller->getAlertRootLayer() : nullptr) alerts->showAttestAlert(index.value_or(0));
  };
  return s;
}

// Keeps the module description made for PetManager and replaces only its factory. The factory
// holds its own copy of the services and copies them into each manager it makes, so it can run
// more than once. The cast to void still destroys the object as a PetManager, since the shared
// pointer remembers its deleter.
void installPetManager(Manager& registry, pet::PetServices services) {
  Manager::Module module = Manager::managerModule<PetManager>();
  module.make = [services = std::move(services)] {
    return std::static_pointer_cast<void>(std::make_shared<PetManager>(services));
  };
  registry.addModule(ManagerPath::kPet, std::move(module));
}

void installDormantServices() {
  // No screen opens the economy; only tests and development options make the manager.
  if (!gMgr().hasModule(ManagerPath::kPet)) installPetManager(gMgr());
  // Made once and kept for the process, as the services are.
  static auto* toastTexts = new ManagerToastTexts;
  views::installService(toastTexts);
}

}  // namespace app
