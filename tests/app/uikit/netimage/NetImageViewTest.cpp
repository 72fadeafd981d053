// Network images and videos against a small HTTP server on 127.0.0.1 that runs on the network
// loop, pumped together with the stepped frame loop on this thread.
#if defined(__GNUC__) && !defined(__clang__)
// GCC reports a false maybe-uninitialized inside Beast's parser once it is inlined here.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "src/app/uikit/netimage/NetImageView.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/art/PngSize.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/network/DownloadManager.h"
#include "src/app/services/DownloadPictures.h"
#include "src/app/uikit/netimage/NetVideoView.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::uikit {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Serves the bodies of `files` by path (404 for others). A path listed in `held` is answered
// only once release() names it, so a test can order replies.
class PictureServer {
 public:
  // The state is shared because pending accept, read and write handlers hold it too, so it can
  // outlive the server object. The first accept is armed here, so the server is listening as soon
  // as it is built.
  PictureServer() : state_(std::make_shared<State>(engine::net::ioContextForTests())) { accept(state_); }
  // Closing the acceptor completes the pending accept with an error, which ends the accept loop.
  // Connections parked by hold() have no operation pending, so they are closed here by hand. The
  // error_code overloads keep the destructor from throwing.
  ~PictureServer() {
    boost::system::error_code ec;
    state_->acceptor.close(ec);
    for (auto& [path, c] : state_->waiting) c->socket.close(ec);
  }
  // The body is looked up when a reply is written, not when the request arrives, so a body set
  // while a request is held is the one sent.
  void serve(const std::string& path, std::string body) { state_->files[path] = std::move(body); }
  void hold(const std::string& path) { state_->held[path] = true; }
  void release(const std::string& path) {
    // The hold is lifted first, so requests that arrive afterwards are answered straight away.
    // Erasing the parked entries below is harmless because each write handler keeps its own
    // pointer to the connection.
    state_->held.erase(path);
    auto range = state_->waiting.equal_range(path);
    for (auto it = range.first; it != range.second; ++it) answer(state_, it->second, path);
    state_->waiting.erase(path);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port()) + path;
  }
  // A request counts once it has been read, before the held check, so tests can wait for a held
  // request to arrive. An address not asked for gives 0.
  int requests(const std::string& path) const {
    auto it = state_->counts.find(path);
    return it == state_->counts.end() ? 0 : it->second;
  }

 private:
  // Buffer, request and response live beside the socket because the asynchronous operations refer
  // to them until they complete; the handlers' shared pointer keeps them all alive that long.
  struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
  };
  struct State {
    // Port 0 lets the system pick a free port, which url() reads back from the acceptor.
    explicit State(asio::io_context& io) : acceptor(io, {asio::ip::make_address("127.0.0.1"), 0}) {}
    tcp::acceptor acceptor;
    std::map<std::string, std::string> files;
    std::map<std::string, bool> held;
    std::map<std::string, int> counts;
    // A multimap, since several connections can wait on one held path and release() must answer
    // each of them.
    std::multimap<std::string, std::shared_ptr<Connection>> waiting;
  };

  // Accepts one connection, starts its read and then arms itself again, so a slow or held request
  // does not block the next client. An accept error returns before re-arming.
  static void accept(const std::shared_ptr<State>& state) {
    state->acceptor.async_accept([state](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      auto c = std::make_shared<Connection>(std::move(socket));
      http::async_read(c->socket, c->buffer, c->request, [state, c](boost::system::error_code ec, std::size_t) {
        if (ec) return;
        std::string path(c->request.target());
        ++state->counts[path];
        if (state->held.count(path)) {
          state->waiting.emplace(path, c);
        } else {
          answer(state, c, path);
        }
      });
      accept(state);
    });
  }
  static void answer(const std::shared_ptr<State>& state, const std::shared_ptr<Connection>& c,
                     const std::string& path) {
    auto it = state->files.find(path);
    // The 11 is HTTP version 1.1. An unknown path still gets a body, "missing", so the 404 is a
    // complete reply.
    c->response = {it == state->files.end() ? http::status::not_found : http::status::ok, 11};
    c->response.body() = it == state->files.end() ? "missing" : it->second;
    c->response.keep_alive(false);
    // Must follow the body assignment, because it derives Content-Length from the body.
    c->response.prepare_payload();
    http::async_write(c->socket, c->response, [c](boost::system::error_code, std::size_t) {
      boost::system::error_code ignored;
      c->socket.shutdown(tcp::socket::shutdown_both, ignored);
    });
  }

  std::shared_ptr<State> state_;
};

// The signature and IHDR chunk of a PNG: enough for its size.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  // Appends a number most significant byte first, as PNG requires: 200 becomes 00 00 00 C8.
  auto be32 = [&s](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  };
  // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 appended below.
  be32(13);
  s += "IHDR";
  be32(w);
  be32(h);
  // The explicit length is needed because the literal contains zero bytes; without it the string
  // would end at the first one.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // CRC, not checked for the size
  return s;
}

class NetImageTest : public ::testing::Test {
 protected:
  // The cache is handed the address of bus_, so bus_ has to stay declared before cache_: it is
  // then built first and destroyed last.
  NetImageTest() : cache_({}, &bus_) {}
  void SetUp() override {
    auto& d = engine::Director::getInstance();
    d.reset();
    services.build();
    engine::installPngImageSizer();
    scene_ = engine::Scene::create();
    d.runWithScene(scene_);
    // Held in an optional so that it is built after services.build() and can be dropped in
    // TearDown, before the scene and while the cache and bus still exist.
    pictures_.emplace(&cache_, &bus_);
    server_.serve("/a.png", pngHeader(200, 50));
    server_.serve("/b.png", pngHeader(40, 40));
    server_.serve("/v.mp4", "video bytes");
  }
  void TearDown() override {
    // Downloads are cancelled first, while the picture front, the scene and its images are all
    // still there.
    cache_.cancelAll();
    pictures_.reset();
    scene_.reset();
    engine::Director::getInstance().reset();
  }
  // Runs network handlers and frames until `done` holds (bounded in time).
  static bool pump(const std::function<bool()>& done, double seconds = 5) {
    // Each check of the condition also advances one frame, so network replies and the frame work
    // that follows them make progress together.
    return engine::net::runUntil([&] {
      engine::Director::getInstance().runFrames(1);
      return done();
    }, seconds);
  }
  // A few more frames and network turns with nothing expected.
  static void settle() {
    // The predicate is never true, so each round spends its full 0.02 seconds on the network
    // before running a frame: about 0.1 seconds in all.
    for (int i = 0; i < 5; ++i) {
      engine::net::runUntil([] { return false; }, 0.02);
      engine::Director::getInstance().runFrames(1);
    }
  }
  // The scene holds the image as well as the caller, so a discarded result stays alive, and a kept
  // one survives removal from the scene. Passing nullopt means no default picture.
  std::shared_ptr<NetImage> image(const std::string& url, std::optional<std::string> def = std::string("#d.png")) {
    auto img = NetImage::create(url, std::move(def));
    img->setContentSize({100, 100});
    scene_->addChild(img);
    return img;
  }
  std::string local(const std::string& path) { return cache_.getImageFullPathWithUrl(server_.url(path)); }

  testing::TempWritableDir dir_;
  MsgManager bus_;
  DownloadManager cache_;
  std::optional<app::testing::InFront<uikit::PictureCache, DownloadPictures>> pictures_;
  PictureServer server_;
  std::shared_ptr<engine::Scene> scene_;
  app::testing::TestServices services;
};

TEST_F(NetImageTest, ManyImagesOfOneAddressShareOneDownloadAndAllShowIt) {
  auto one = image(server_.url("/a.png"));
  // Created before any pumping, so both images are waiting when the one reply arrives.
  auto two = image(server_.url("/a.png"));
  EXPECT_EQ(one->shownPicture(), "#d.png");
  EXPECT_EQ(two->shownPicture(), "#d.png");
  ASSERT_TRUE(pump([&] { return one->shownPicture() == local("/a.png") && two->shownPicture() == local("/a.png"); }));
  EXPECT_EQ(server_.requests("/a.png"), 1);
  // 200 x 50 in 100 x 100: scaled by 0.5 and centred; a resize refits it.
  EXPECT_FLOAT_EQ(one->getSprite()->getScale(), 0.5f);
  EXPECT_EQ(one->getSprite()->getPosition(), engine::Vec2(50, 50));
  one->setContentSize({400, 400});
  // The smaller ratio decides the fit: min(400 / 200, 400 / 50) = 2.
  EXPECT_FLOAT_EQ(one->getSprite()->getScale(), 2.0f);
}

TEST_F(NetImageTest, ALateReplyForAnOldAddressIsIgnored) {
  server_.hold("/a.png");
  auto img = image(server_.url("/a.png"));
  // Waiting for the request to reach the server makes sure the old download is really under way
  // before the address changes.
  ASSERT_TRUE(pump([&] { return server_.requests("/a.png") == 1; }));
  img->setUrl(server_.url("/b.png"));
  ASSERT_TRUE(pump([&] { return img->shownPicture() == local("/b.png"); }));
  server_.release("/a.png");
  // The old download has to finish, and its news has to get through settle(), before the unchanged
  // picture proves anything.
  ASSERT_TRUE(pump([&] { return !cache_.isDownloading(server_.url("/a.png")); }));
  settle();
  EXPECT_EQ(img->shownPicture(), local("/b.png"));
}

TEST_F(NetImageTest, AFailedDownloadLeavesTheDefaultAndALaterSuccessStillShows) {
  const std::string url = server_.url("/late.png");
  auto img = image(url);
  // The request count is checked too, so that a download that has not yet reached the server
  // cannot pass for one that has failed.
  ASSERT_TRUE(pump([&] { return server_.requests("/late.png") == 1 && !cache_.isDownloading(url); }));
  settle();
  EXPECT_EQ(img->shownPicture(), "#d.png");
  // Still waiting for the address: another image's download shows it here too.
  server_.serve("/late.png", pngHeader(10, 10));
  // This image starts the second download; the first does nothing itself and is shown the result
  // through its remaining wait.
  auto other = image(url);
  ASSERT_TRUE(pump([&] { return img->shownPicture() == local("/late.png"); }));
}

TEST_F(NetImageTest, EmptyAddressesShowTheDefaultOrNothing) {
  EXPECT_EQ(image("")->shownPicture(), "#d.png");
  auto bare = image("", std::nullopt);
  EXPECT_EQ(bare->shownPicture(), "");
  EXPECT_FALSE(bare->getSprite()->isVisible());
}

TEST_F(NetImageTest, ACachedFileShowsNoDefaultAndAppearsAfterTheLoad) {
  const std::string url = server_.url("/b.png");
  auto first = image(url);
  ASSERT_TRUE(pump([&] { return first->shownPicture() == local("/b.png"); }));
  auto again = image(url);
  EXPECT_EQ(again->shownPicture(), "") << "no default while the cached file loads";
  // One frame is enough because the file is already on disk; the request count below confirms that
  // the network was not used again.
  engine::Director::getInstance().runFrames(1);
  EXPECT_EQ(again->shownPicture(), local("/b.png"));
  EXPECT_EQ(server_.requests("/b.png"), 1);
}

TEST_F(NetImageTest, AGreyImageShowsItsPictureGrey) {
  auto img = image(server_.url("/a.png"));
  // Grey is set while the download is still pending, so the state must carry over to the picture
  // that arrives later.
  ex::setGray(*img, true);
  ASSERT_TRUE(pump([&] { return img->shownPicture() == local("/a.png"); }));
  EXPECT_TRUE(img->getSprite()->isGray());
}

TEST_F(NetImageTest, CleanupDropsTheWait) {
  server_.hold("/a.png");
  auto img = image(server_.url("/a.png"));
  ASSERT_TRUE(pump([&] { return server_.requests("/a.png") == 1; }));
  // The test's own pointer keeps the removed image alive, so its registrations and shown picture
  // can still be inspected after the held reply is released.
  img->removeFromParent();
  EXPECT_EQ(img->msgRegistrationCount(), 0u);
  server_.release("/a.png");
  ASSERT_TRUE(pump([&] { return !cache_.isDownloading(server_.url("/a.png")); }));
  settle();
  EXPECT_EQ(img->shownPicture(), "#d.png");
}

TEST_F(NetImageTest, AVideoPlaysOnceItsFileIsThereAndAMissingOneNever) {
  std::vector<engine::ui::VideoPlayer::EventType> events;
  auto listener = [&](engine::ui::VideoPlayer*, engine::ui::VideoPlayer::EventType e) { events.push_back(e); };
  auto video = NetVideo::create(server_.url("/v.mp4"), {320, 180}, listener);
  scene_->addChild(video);
  EXPECT_FALSE(video->getVideoPlayer()->isTouchEnabled());
  EXPECT_FALSE(video->getVideoPlayer()->isFullScreenEnabled());
  // Playback begins without a call from the test: the finished download alone starts it.
  ASSERT_TRUE(pump([&] { return video->getVideoPlayer()->isPlaying(); }));
  EXPECT_EQ(video->getVideoPlayer()->getFileName(), local("/v.mp4"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), engine::ui::VideoPlayer::EventType::Playing);

  std::vector<engine::ui::VideoPlayer::EventType> none;
  auto missing = NetVideo::create(server_.url("/nothing.mp4"), {10, 10},
                                  [&](engine::ui::VideoPlayer*, engine::ui::VideoPlayer::EventType e) { none.push_back(e); });
  scene_->addChild(missing);
  // The 404 must have been received and the download ended before the absence of events means
  // anything; settle() then leaves time for a stray one.
  ASSERT_TRUE(pump([&] { return server_.requests("/nothing.mp4") == 1 && !cache_.isDownloading(server_.url("/nothing.mp4")); }));
  settle();
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(missing->getVideoPlayer()->isPlaying());
}

}  // namespace
}  // namespace app::uikit
