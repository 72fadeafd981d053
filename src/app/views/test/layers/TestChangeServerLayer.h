#pragma once
// The server switch: which server the launcher uses from its next start, and a fresh
// registration on the running one.
#include <array>
#include <string>

#include "src/app/utils/MsgManager.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestChangeServerLayer : public TestLayerBase {
 public:
  struct Server {
    int id;
    const char* name;
    const char* path;
  };
  static constexpr std::array<Server, 2> kServers{{{1, "正式服", "pdenv"}, {2, "测试服", "dev"}}};
  static constexpr const char* kLayout = "ccs/app/test/layer_test_server";

  explicit TestChangeServerLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestChangeServerLayer"; }
  void onEnter() override;
  void onExit() override;

  void showServerInfo();
  // index from 1, as the buttons "btnSrv1" and "btnSrv2".
  void onClickChangeSrv(int index);
  void onClickReg();
  void onClickExit();
  void handleAuth(const nlohmann::ordered_json& event);

  engine::Node* getLayout() const { return layout_.get(); }

 private:
  void moveIndicator(int index);
  void setText(const char* widget, const std::string& text);

  std::shared_ptr<engine::Node> layout_;
};

}  // namespace app::views
