/*
 * Plays a video from its cached file, or fetches the file first. setUrl ends any earlier wait,
 * then either plays at once or registers on the cache's bus and starts a download; both paths end
 * in asyncPlayVideo. The bus handler holds a raw this, so cleanup and the destructor end the wait
 * too.
 */
#include "src/app/uikit/netimage/NetVideoView.h"

#include "src/app/uikit/netimage/PictureCache.h"
#include "src/app/utils/MsgManager.h"

namespace app::uikit {

NetVideo::NetVideo(engine::Size size, Listener listener) {
  setContentSize(size);
  player_ = engine::ui::VideoPlayer::create();
  player_->setContentSize(size);
  player_->setAnchorPoint({0.5f, 0.5f});
  player_->setPosition(size.width / 2, size.height / 2);
  player_->setTouchEnabled(false);
  player_->setFullScreenEnabled(false);
  if (listener) player_->addEventListener(std::move(listener));
  addChild(player_);
}

NetVideo::~NetVideo() { dropWaits(); }

std::shared_ptr<NetVideo> NetVideo::create(const std::string& url, engine::Size size, Listener listener) {
  auto video = std::make_shared<NetVideo>(size, std::move(listener));
  video->setUrl(url);
  return video;
}

void NetVideo::dropWaits() {
  // Clearing the pointer makes a repeated call, such as cleanup followed by the destructor, do
  // nothing.
  if (waitingOn_) waitingOn_->unregAllMsg(*this);
  waitingOn_ = nullptr;
}

void NetVideo::setUrl(const std::string& url) {
  dropWaits();
  url_ = url;
  if (url.empty()) return;
  std::string path = pictureCache().getImageFullPathWithUrl(url);
  if (localFileExists(path)) {
    asyncPlayVideo(path);
  } else {
    loadVideo(url);
  }
}

void NetVideo::loadVideo(const std::string& url) {
  PictureCache& cache = pictureCache();
  MsgManager& bus = cache.bus();
  waitingOn_ = &bus;
  // Registered before downloadImage, so an announcement sent during that call is still heard.
  bus.regMsg(*this, [this, url, &bus](const MsgEvent&) {
    bus.unregMsg(*this, url);
    asyncPlayVideo(pictureCache().getImageFullPathWithUrl(url));
  }, url);
  cache.downloadImage(url);
}

void NetVideo::asyncPlayVideo(const std::string& localPath) {
  // The file is checked here even after an announcement; when it is missing the player keeps its
  // current state.
  if (!localFileExists(localPath)) return;
  player_->setFileName(localPath);
  player_->play();
}

void NetVideo::cleanup() {
  dropWaits();
  NodeBase::cleanup();
}

}  // namespace app::uikit
