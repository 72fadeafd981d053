/*
 * Shows the picture of a URL, scaled to fit the node, through up to two waits on the message bus.
 * For a file not yet on disk, setUrl shows the default picture and loadImage waits for a message
 * named by the URL; asyncShowImage then waits for one named by the local path and passes the file
 * to setSpriteFrame. A file already present skips the first wait. The handlers capture this, so a
 * new URL, cleanup and the destructor each drop what is pending.
 */
#include "src/app/uikit/netimage/NetImageView.h"

#include <algorithm>

#include "engine/ui/ImageView.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/netimage/PictureCache.h"
#include "src/app/utils/MsgManager.h"

namespace app::uikit {

NetImage::NetImage(std::optional<std::string> defaultPicture) : default_(std::move(defaultPicture)) {
  ensureSprite();
  sprite_->setVisible(false);
}

NetImage::~NetImage() { dropWaits(); }

std::shared_ptr<NetImage> NetImage::create(const std::string& url, std::optional<std::string> defaultPicture) {
  auto image = std::make_shared<NetImage>(std::move(defaultPicture));
  image->setUrl(url);
  return image;
}

void NetImage::dropWaits() {
  // Uses the bus remembered at registration, because pictureCache().bus() is asked afresh for each
  // wait.
  if (waitingOn_) waitingOn_->unregAllMsg(*this);
  waitingOn_ = nullptr;
}

void NetImage::ensureSprite() {
  if (sprite_) return;
  sprite_ = engine::ui::ImageView::create();
  addChild(sprite_);
  // A picture made after the node was greyed is grey too.
  if (ex::isGray(*this)) sprite_->setGray(true);
}

void NetImage::setUrl(const std::string& url) {
  // Must come first, or a late message for the previous URL could put its picture over the new
  // one.
  dropWaits();
  url_ = url;
  if (url.empty()) {
    setSpriteFrame(getDefaultSpriteFrame());
    return;
  }
  std::string path = pictureCache().getImageFullPathWithUrl(url);
  if (localFileExists(path)) {
    // What is shown stays until the load completes.
    asyncShowImage(path);
    return;
  }
  setSpriteFrame(getDefaultSpriteFrame());
  loadImage(url);
}

void NetImage::loadImage(const std::string& url) {
  PictureCache& cache = pictureCache();
  MsgManager& bus = cache.bus();
  waitingOn_ = &bus;
  // Registered before the download is requested, so a message sent during that call is not missed.
  bus.regMsg(*this, [this, url, &bus](const MsgEvent&) {
    bus.unregMsg(*this, url);
    std::string path = pictureCache().getImageFullPathWithUrl(url);
    // If the message comes but the file is not there, the default picture stays.
    if (localFileExists(path)) asyncShowImage(path);
  }, url);
  // The cache starts no second download of a file in flight; its one message reaches all.
  cache.downloadImage(url);
}

void NetImage::asyncShowImage(const std::string& localPath) {
  if (!localFileExists(localPath)) return;
  MsgManager& bus = pictureCache().bus();
  waitingOn_ = &bus;
  bus.regMsg(*this, [this, localPath, &bus](const MsgEvent&) {
    bus.unregMsg(*this, localPath);
    if (localFileExists(localPath)) setSpriteFrame(localPath);
  }, localPath);
  // Comes after the registration, since this is what triggers the announcement of the path.
  loadPictureAsync(localPath);
}

void NetImage::setSpriteFrame(const std::optional<std::string>& picture) {
  ensureSprite();
  if (!picture || picture->empty()) {
    sprite_->setVisible(false);
  } else {
    sprite_->setVisible(true);
    sprite_->loadTexture(*picture);
    if (ex::isGray(*this)) sprite_->setGray(true);
  }
  updateLayout();
}

std::string NetImage::shownPicture() const {
  if (!sprite_ || !sprite_->isVisible()) return {};
  const std::string& name = sprite_->getRenderFile();
  // The # marks a sprite sheet frame, telling it apart from a plain file path.
  if (sprite_->getRenderFileType() == engine::ui::TextureResType::Plist) return "#" + name;
  return name;
}

void NetImage::setContentSize(engine::Size size) {
  NodeBase::setContentSize(size);
  updateLayout();
}

void NetImage::updateLayout() {
  if (!sprite_) return;
  engine::Size node = getContentSize();
  sprite_->setAnchorPoint({0.5f, 0.5f});
  sprite_->setPosition(node.width / 2, node.height / 2);
  engine::Size pic = sprite_->getContentSize();
  float scale = 1;
  if (node.width > 0 && node.height > 0 && pic.width > 0 && pic.height > 0) {
    // The smaller ratio keeps the whole picture inside: 200 x 200 in a 100 x 50 node gives
    // min(0.5, 0.25) = 0.25, so 50 x 50 centred. If either size is empty the scale stays 1.
    scale = std::min(node.width / pic.width, node.height / pic.height);
  }
  sprite_->setScale(scale);
}

void NetImage::cleanup() {
  dropWaits();
  NodeBase::cleanup();
}

}  // namespace app::uikit
