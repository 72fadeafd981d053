/*
 * Answers how large a named sprite frame is, from the shared frame cache, and binds the three
 * dialog classes to the names by which the view factory can build them.
 */
#include "src/app/views/alert/SocialDialogs.h"

#include "engine/art/SpriteFrameCache.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/MailAlertLayer.h"
#include "src/app/views/alert/MailDetailAlertLayer.h"
#include "src/app/views/alert/ShareAlertLayer.h"

namespace app::views {

namespace social {

std::optional<engine::Size> frameSize(std::string_view frame) {
  const engine::AtlasFrame* found = engine::SpriteFrameCache::getInstance().findSpriteFrame(frame);
  // An unknown frame yields nullopt rather than a zero size, so test the result before reading it.
  if (!found) return std::nullopt;
  return found->frame.originalSize;
}

}  // namespace social

void registerSocialDialogViews() {
  mvc::registerLayerView<ShareAlertLayer>("alert.ShareAlertLayer");
  mvc::registerLayerView<MailAlertLayer>("alert.MailAlertLayer");
  mvc::registerLayerView<MailDetailAlertLayer>("alert.MailDetailAlertLayer");
}

}  // namespace app::views
