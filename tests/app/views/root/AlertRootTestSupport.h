#pragma once
// An alert root layer on a running scene, with alerts whose id and back-key rule a test picks,
// and a record of what the layer broadcasts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {

// An alert that counts what the stack asks of it; `onClose` runs as it starts to close.
class ProbeAlert : public AlertLayerBase {
 public:
  ProbeAlert(std::optional<int> id, bool backCloses, std::string label) : label(std::move(label)) {
    setId(id);
    setEnableBackKeyToClose(backCloses);
  }
  const char* getClassName() const override { return "ProbeAlert"; }
  bool backKeyOnClicked() override {
    ++backKeys;
    return AlertLayerBase::backKeyOnClicked();
  }
  void close() override {
    ++closes;
    if (onClose) onClose();
    AlertLayerBase::close();
  }
  std::string label;
  int backKeys = 0;
  int closes = 0;
  std::function<void()> onClose;
};

// Listens to the two broadcasts of the alert stack.
struct AlertBusRecorder : MsgTarget {
  AlertBusRecorder() {
    regMsg(*this, [this](const MsgEvent& e) { pushed.push_back(e.msg().value("layer", nlohmann::ordered_json())); },
           "didPushAlert");
    regMsg(*this, [this](const MsgEvent&) { ++closedAll; }, "didCloseAllAlert");
  }
  std::vector<nlohmann::ordered_json> pushed;
  int closedAll = 0;
};

class AlertRootTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    root = mvc::LayerBase::create<AlertRootLayer>();
    scene->addChild(root, 200);
    step(0.016);
  }
  void TearDown() override {
    root.reset();
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }
  ProbeAlert* push(std::optional<int> id, bool backCloses = true, std::string label = {}) {
    auto alert = mvc::LayerBase::create<ProbeAlert>(id, backCloses, std::move(label));
    return root->pushAlertLayer(alert) ? alert.get() : nullptr;
  }
  std::vector<std::string> stackLabels() const {
    std::vector<std::string> labels;
    for (AlertLayerBase* alert : root->getAlertArr()) labels.push_back(static_cast<ProbeAlert*>(alert)->label);
    return labels;
  }

  std::shared_ptr<AlertRootLayer> root;
};

}  // namespace app::views::testing
