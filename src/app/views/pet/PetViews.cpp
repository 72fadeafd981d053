/*
 * Makes the pet dialogs and widgets available under string names, so that they can be created by
 * name without their classes. Dialogs go through the layer registration, plain nodes through the
 * small template here. Registration has to come before the first lookup of a name.
 */
#include "src/app/views/pet/PetViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/pet/GoldNotEnoughAlertLayer.h"
#include "src/app/views/pet/GotItemAlertLayer.h"
#include "src/app/views/pet/HeroFightNode.h"
#include "src/app/views/pet/PetHongzuanDialogs.h"
#include "src/app/views/pet/RewardItemWidgets.h"
#include "src/app/views/pet/ShopAlertLayer.h"
#include "src/app/views/pet/ShopHatchInfoLayer.h"

namespace app::views::pet {
namespace {

// T must be an engine::Node that can be constructed from the view arguments. Nothing is built at
// registration; each call of the stored function makes a new node.
template <class T>
void registerNodeView(const char* name) {
  mvc::registerView(name, [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return std::make_shared<T>(args);
  });
}

}  // namespace

void registerPetViews() {
  mvc::registerLayerView<GotItemAlertLayer>("alert.GotItemAlertLayer");
  mvc::registerLayerView<ShopAlertLayer>("alert.ShopAlertLayer");
  mvc::registerLayerView<ShopHatchInfoLayer>("alert.ShopHatchInfoLayer");
  mvc::registerLayerView<NewPetHongzuanAlertLayer>("alert.NewPetHongzuanAlertLayer");
  mvc::registerLayerView<HongzuanDPBoxAlertLayer>("alert.HongzuanDPBoxAlertLayer");
  mvc::registerLayerView<GoldNotEnoughAlertLayer>("alert.GoldNotEnoughAlertLayer");
  registerNodeView<GotItemNode>("public.GotItemNode");
  registerNodeView<GotEggNode>("public.GotEggNode");
  registerNodeView<HeroFightNode>("public.HeroFightNode");
}

}  // namespace app::views::pet
