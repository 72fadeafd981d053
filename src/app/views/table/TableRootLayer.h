#pragma once
// The table scene's root layer: the table layer at z 1, its main layer.
#include "src/app/views/root/SceneRootLayer.h"

namespace app::views {

class TableMainLayer;

class TableRootLayer : public SceneRootLayer {
 public:
  static constexpr int kMainZOrder = 1;
  static constexpr int kBackChildTag = 100;

  explicit TableRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TableRootLayer"; }

  TableMainLayer* getTableMainLayer() const { return main_; }

  // The table sets no profile layer; one that is set reloads its view.
  void reloadProfile(const Value& data) override;
  // Hides the child tagged 100 while this layer is not transparent; the controller does not
  // call it.
  bool backOnClicked();
  void reloadAdvertisement() {}
  void didShowedRoomList() {}
  void didClosedRoomList() {}

  void onEnter() override;
  void onExitTransitionDidStart() override;

 private:
  TableMainLayer* main_ = nullptr;
};

}  // namespace app::views
