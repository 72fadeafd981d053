#pragma once
// A node that shows the picture named by a web address. Until the file is in the picture cache
// it shows its default picture; the picture is fitted inside the node with its proportions kept
// and stays grey when the node was greyed. Many images of one address share one download, and
// an image whose address changed ignores the old address's late news.
#include <memory>
#include <optional>
#include <string>

#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ImageView;
}

namespace app::uikit {

inline constexpr std::string_view kDefaultNetImagePicture = "image/icon_default/icon_default_load.png";

class NetImage : public mvc::NodeBase {
 public:
  // `defaultPicture`: "#frame" or a file; none shows nothing until the picture arrives.
  explicit NetImage(std::optional<std::string> defaultPicture = std::nullopt);
  ~NetImage() override;
  static std::shared_ptr<NetImage> create(const std::string& url = {},
                                          std::optional<std::string> defaultPicture = std::nullopt);
  const char* getClassName() const override { return "NetImage"; }

  // Drops any wait for an earlier address first.
  void setUrl(const std::string& url);
  const std::string& getUrl() const { return url_; }
  void setDefaultSpriteName(std::optional<std::string> name) { default_ = std::move(name); }
  const std::optional<std::string>& getDefaultSpriteName() const { return default_; }
  // The picture shown ("#frame" or a file); none hides the inner picture.
  void setSpriteFrame(const std::optional<std::string>& picture);
  std::optional<std::string> getDefaultSpriteFrame() const { return default_; }
  // What the inner picture shows now ("" when hidden or never set).
  std::string shownPicture() const;
  engine::ui::ImageView* getSprite() const { return sprite_.get(); }

  void setContentSize(engine::Size size) override;
  void loadImage(const std::string& url);
  void asyncShowImage(const std::string& localPath);
  void updateLayout();

  void cleanup() override;

 private:
  void dropWaits();
  void ensureSprite();

  std::string url_;
  std::optional<std::string> default_;
  std::shared_ptr<engine::ui::ImageView> sprite_;
  MsgManager* waitingOn_ = nullptr;
};

}  // namespace app::uikit
