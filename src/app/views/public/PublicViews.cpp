/*
 * Ties seven view classes to string names, so code that knows only a name and its arguments can
 * have the view made. The strings are the contract: a name changed here must change wherever it is
 * asked for. ToastNode is not entered, having its own create.
 */
#include "src/app/views/public/PublicViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/AreaSelectNode.h"
#include "src/app/views/public/BlockLayer.h"
#include "src/app/views/public/CardNode.h"
#include "src/app/views/public/GoldDropAnimateNode.h"
#include "src/app/views/public/LoadingLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/public/RedPointNode.h"

namespace app::views {

void registerPublicViews() {
  mvc::registerView<AreaSelectNode>("public.AreaSelectNode");
  mvc::registerView<BlockLayer>("public.BlockLayer");
  mvc::registerView<CardNode>("public.CardNode");
  mvc::registerView<GoldDropAnimateNode>("public.GoldDropAnimateNode");
  mvc::registerView<LoadingLayer>("public.LoadingLayer");
  mvc::registerView<NormalAlertLayer>("public.NormalAlertLayer");
  mvc::registerView<RedPointNode>("public.RedPointNode");
}

}  // namespace app::views
