#pragma once
// A node that plays the video named by a web address once it is in the picture cache (same
// folder and file names as pictures). The player takes no touches and never goes full screen;
// its events go to the listener. A video whose file is missing is not played.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/VideoPlayer.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace app::uikit {

class NetVideo : public mvc::NodeBase {
 public:
  using Listener = std::function<void(engine::ui::VideoPlayer*, engine::ui::VideoPlayer::EventType)>;

  NetVideo(engine::Size size, Listener listener);
  ~NetVideo() override;
  static std::shared_ptr<NetVideo> create(const std::string& url, engine::Size size, Listener listener);
  const char* getClassName() const override { return "NetVideo"; }

  void setUrl(const std::string& url);
  const std::string& getUrl() const { return url_; }
  engine::ui::VideoPlayer* getVideoPlayer() const { return player_.get(); }

  void loadVideo(const std::string& url);
  void asyncPlayVideo(const std::string& localPath);

  void cleanup() override;

 private:
  void dropWaits();

  std::string url_;
  std::shared_ptr<engine::ui::VideoPlayer> player_;
  MsgManager* waitingOn_ = nullptr;
};

}  // namespace app::uikit
