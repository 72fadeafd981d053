#pragma once
// Small panels that each try one service: toasts with the marquee request and the debug-toast
// switch, the login actions, network pictures, the accelerometer, the area selector and the
// gold drop.
#include <memory>
#include <string>
#include <vector>

#include "src/app/views/public/AreaSelectNode.h"
#include "src/app/views/public/GoldDropAnimateNode.h"
#include "src/app/views/test/TestLayerBase.h"
#include "src/app/views/test/panels/TestPanelRules.h"

namespace engine {
class Label;
}

namespace app::views {

// The store flag that lets failing request codes show as debug toasts.
inline constexpr const char* kIsShowDebugToast = "kIsShowDebugToast";

class TestToastLayer : public TestLayerBase {
 public:
  static constexpr const char* kFiller = "这是一条用来测试提示框显示效果的文字呢";
  explicit TestToastLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestToastLayer"; }
  int getCount() const { return count_; }
  engine::Label* getFlagLabel() const { return flag_.get(); }
  void showToast();
  void requestMarquee();
  void toggleDebugToast();

 private:
  int count_ = 0;
  bool marqueePending_ = false;
  std::shared_ptr<engine::Label> flag_;
};

class TestLoginLayer : public TestLayerBase {
 public:
  explicit TestLoginLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestLoginLayer"; }
};

class TestNetImageLayer : public TestLayerBase {
 public:
  // A sample picture on an outside picture host.
  static constexpr const char* kSampleUrl = "https://img.example.com/junqi/sample-head.png";
  explicit TestNetImageLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestNetImageLayer"; }
};

class TestAccelerometerLayer : public TestLayerBase {
 public:
  explicit TestAccelerometerLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAccelerometerLayer"; }
  // One reading (x, y, z in the engine's units); a hard shake freezes the read-out.
  void accelerometerListener(double x, double y, double z);
  bool isListening() const { return listening_; }
  const testpanels::AccelExtremes& getExtremes() const { return extremes_; }
  engine::Label* getMessage() const { return message_.get(); }

 protected:
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 private:
  testpanels::AccelExtremes extremes_;
  bool listening_ = false;
  std::shared_ptr<engine::Label> readings_, extremesLabel_, message_;
};

// The area selector at the bottom centre, the panel as its target: its close hides the panel.
class TestAddressLayer : public TestLayerBase, public AreaSelectTarget {
 public:
  explicit TestAddressLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAddressLayer"; }
  void closeOnClicked() override;
  AreaSelectNode* getSelector() const { return selector_.get(); }

 private:
  std::shared_ptr<AreaSelectNode> selector_;
};

// Four inputs and "播  放", which starts one more gold drop with the texts as entered.
class TestGoldDropAnimateNode : public TestLayerBase {
 public:
  explicit TestGoldDropAnimateNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestGoldDropAnimateNode"; }
  // The drop it started; null when the inputs are missing.
  GoldDropAnimateNode* play();

 private:
  std::vector<std::shared_ptr<engine::ui::EditBox>> inputs_;
};

}  // namespace app::views
