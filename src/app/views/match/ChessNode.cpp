/*
 * Turns a piece record into pictures: its code and cover flag choose a stem, and three image parts
 * load that stem with different suffixes. The constructor goes through resetData() too, so new and
 * replaced data are drawn alike.
 */
#include "src/app/views/match/ChessNode.h"

#include "engine/ui/ImageView.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"

namespace app::views::match {

namespace {
constexpr const char* kKindNames[] = {"shuai", "shi", "xiang", "ma", "che", "pao", "bing"};
}

ChessNode::ChessNode(const mvc::ViewArgs& args) {
  resetData(args.is_object() && args.contains("data") ? args["data"] : Value::object());
}

std::string ChessNode::pictureStem(const Value& data) {
  const auto code = red::intOf(data, "id", 0);
  // The code is checked before the cover flag, so a covered record with a bad code still gives an
  // empty stem.
  if (code < 8 || code > 22 || code == 15) return {};
  if (red::intOf(data, "cv", 0) > 0) return "qipan_cover";
  // The colour's base is subtracted to index kKindNames: 19 - 16 = 3 gives "qipan_hei_ma".
  return (code >= 16 ? "qipan_hei_" : "qipan_hong_") + std::string(kKindNames[code >= 16 ? code - 16 : code - 8]);
}

void ChessNode::resetData(const Value& data) {
  data_ = data.is_object() ? data : Value::object();
  const std::string stem = pictureStem(data_);
  // A code that is no piece hides the view and changes nothing else.
  if (stem.empty()) {
    setVisible(false);
    return;
  }
  setVisible(true);
  const std::pair<const char*, const char*> pictures[] = {
      {"img_normal", ".png"}, {"img_luoxia", "_luoxia.png"}, {"img_taiqi", "_taiqi.png"}};
  for (const auto& [name, suffix] : pictures)
    if (auto* image = part(name)) image->loadTexture(stem + suffix, engine::ui::TextureResType::Plist);
  if (auto* mark = part("img_red")) mark->setVisible(red::intOf(data_, "st", 0) == 1);
  ex::setGray(*this, false);
  resetStatus();
}

}  // namespace app::views::match
