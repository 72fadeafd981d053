#pragma once
// The file panel: removing the game's save files (and ending the program), removing the
// hot-update folder, and opening a typed address.
#include <string>
#include <string_view>

#include "src/app/views/test/TestFileCleaner.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestDeleteFileLayer : public TestLayerBase {
 public:
  static constexpr std::string_view kDefaultUrl = "market://details?package=com.kvgame.junqi";

  explicit TestDeleteFileLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestDeleteFileLayer"; }

  // The game's files of the save folder go, nothing is saved after them, and the program ends.
  // A refused folder changes nothing and says why.
  TestCleanResult clearSaveFolder();
  TestCleanResult clearRegengFolder();
  // Opens the input's address when it is http, https or market; false (and a toast) otherwise.
  bool openUrl();
  engine::ui::EditBox* getUrlInput() const { return url_ ? url_->getInput() : nullptr; }

  // http, https (as the host bridge takes them) or market, without spaces or control characters.
  static bool isOpenableUrl(std::string_view url);
  static std::string saveFolder();
  static std::string regengFolder();

 private:
  std::shared_ptr<TestInputNode> url_;
};

}  // namespace app::views
