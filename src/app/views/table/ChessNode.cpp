/*
 * Dresses the shared piece layout for one piece: side and kind from the data record make the
 * picture names, one for each of the three looks, and the piece then starts in its resting look.
 */
#include "src/app/views/table/ChessNode.h"

#include "engine/ui/ImageView.h"
#include "src/app/models/chess/xiangqi/ChessPlay.h"
#include "src/app/models/user/RedValues.h"

namespace app::views::table {

ChessNode::ChessNode(const mvc::ViewArgs& args) {
  if (args.is_object() && args.contains("data") && args["data"].is_object()) data_ = args["data"];
  const std::string prefix = picturePrefix(static_cast<int>(red::intOf(data_, "owner", 0)));
  const std::string kind = red::textOf(data_, "enname");
  const std::pair<const char*, const char*> pictures[] = {
      {"img_normal", ".png"}, {"img_luoxia", "_luoxia.png"}, {"img_taiqi", "_taiqi.png"}};
  // A black piece with enname "ju" loads "qipan_hei_ju.png", "qipan_hei_ju_luoxia.png" and
  // "qipan_hei_ju_taiqi.png".
  for (const auto& [name, suffix] : pictures)
    if (auto* image = part(name)) image->loadTexture(prefix + kind + suffix, engine::ui::TextureResType::Plist);
  reset();
}

std::string ChessNode::picturePrefix(int owner) { return owner == xiangqi::QI_HEIZI ? "qipan_hei_" : "qipan_hong_"; }

}  // namespace app::views::table
