#pragma once
// The pet economy's dialogs and widgets under their view names ("alert.ShopAlertLayer",
// "public.GotItemNode", ...).
namespace app::views::pet {

void registerPetViews();

}  // namespace app::views::pet
