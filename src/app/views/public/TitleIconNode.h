#pragma once
// A title badge loaded from the network by its id ("icon_chenhao_<id>.png"), over a packaged
// placeholder until it arrives.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"

namespace app::uikit {
class NetImage;
}

namespace app::views {

class TitleIconNode : public mvc::NodeBase {
 public:
  static constexpr const char* kPlaceholder = "image/icon_default/icon_default_cj.png";
  static constexpr int kDefaultId = 101;

  // {id}
  explicit TitleIconNode(const nlohmann::ordered_json& params = nullptr);
  const char* getClassName() const override { return "TitleIconNode"; }
  void setTitle(std::int64_t id);
  uikit::NetImage* getPicture() const { return picture_.get(); }

 private:
  std::shared_ptr<uikit::NetImage> picture_;
};

}  // namespace app::views
