#include "src/app/views/public/TitleIconNode.h"

#include "src/app/ex/GlobalHelpers.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {

// Starts the picture with an empty address so the placeholder shows first; setTitle then supplies
// the real one.
TitleIconNode::TitleIconNode(const nlohmann::ordered_json& params) {
  setName("TitleIconNode");
  picture_ = uikit::NetImage::create({}, std::string(kPlaceholder));
  picture_->setScale(0.34f);
  addChild(picture_, 2);
  // Params that are not an object, such as the default null, count as empty and give badge 101.
  setTitle(fields::intOf(params.is_object() ? params : nlohmann::ordered_json::object(), "id", kDefaultId));
}

void TitleIconNode::setTitle(std::int64_t id) {
  picture_->setUrl(ex::NetImageUrl("icon_chenhao_" + std::to_string(id) + ".png").value_or(""));
}

}  // namespace app::views
