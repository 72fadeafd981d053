/*
 * Binds view names to panel classes in one call, so that a panel can be created from the string in
 * a menu entry. The call must come before the first lookup of one of these names.
 */
#include "src/app/views/test/TestStorePanelViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/test/TestPickerLayer.h"
#include "src/app/views/test/layers/TestAddItemsLayer.h"
#include "src/app/views/test/layers/TestChangeServerLayer.h"
#include "src/app/views/test/layers/TestChangeTimeLayer.h"
#include "src/app/views/test/layers/TestConnectLayer.h"
#include "src/app/views/test/layers/TestDataLayer.h"
#include "src/app/views/test/layers/TestDeleteFileLayer.h"
#include "src/app/views/test/layers/TestOnlineParamsLayer.h"
#include "src/app/views/test/layers/TestStoreValueLayers.h"

namespace app::views {

// The compiler does not check the strings against the classes or the menu entries. When a class is
// renamed, its string and the entries that use it must be changed together; a new panel needs its
// header above and a line here.
void registerTestStorePanels() {
  mvc::registerView<TestConnectLayer>("test.layers.TestConnectLayer");
  mvc::registerView<TestDataLayer>("test.layers.TestDataLayer");
  mvc::registerView<TestDeleteFileLayer>("test.layers.TestDeleteFileLayer");
  mvc::registerView<TestCommonUserDefaultLayer>("test.layers.TestCommonUserDefaultLayer");
  mvc::registerView<TestOnlineParamsLayer>("test.layers.TestOnlineParamsLayer");
  mvc::registerView<TestAuthorizeDataValueLayer>("test.layers.TestAuthorizeDataValueLayer");
  mvc::registerView<TestLaunchDataValueLayer>("test.layers.TestLaunchDataValueLayer");
  mvc::registerView<TestNormalTodayValueLayer>("test.layers.TestNormalTodayValueLayer");
  mvc::registerView<TestNormalValueLayer>("test.layers.TestNormalValueLayer");
  mvc::registerView<TestAddItemsLayer>("test.layers.TestAddItemsLayer");
  mvc::registerView<TestChangeServerLayer>("test.layers.TestChangeServerLayer");
  mvc::registerView<TestChangeTimeLayer>("test.layers.TestChangeTimeLayer");
  // The picker's name has no "layers." part, so the prefix rule of the other names does not apply
  // to it.
  mvc::registerView<TestPickerLayer>("test.TestPickerLayer");
}

}  // namespace app::views
