#include "src/app/views/alert/MatchDialogViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/SettleAlertLayer.h"

namespace app::views {

namespace {
template <class T>
void enter(const char* name) {
  mvc::registerView(name, [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return mvc::LayerBase::create<T>(args);
  });
}
}  // namespace

void registerMatchDialogViews() { enter<SettleAlertLayer>("alert.SettleAlertLayer"); }

}  // namespace app::views
