// Off-screen runs step simulated time as fast as they can, but never past a reply the network
// still owes: a slow server answers before a shorter time-out of the game fires.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "desktop/NetworkPacing.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Answers one HTTP request after `delay` of wall time.
class SlowServer {
 public:
  explicit SlowServer(std::chrono::milliseconds delay)
      : acceptor_(engine::net::ioContextForTests(), tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
        delay_(delay) {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      socket_.emplace(std::move(socket));
      asio::async_read_until(*socket_, request_, "\r\n\r\n", [this](boost::system::error_code ec2, std::size_t) {
        if (ec2) return;
        timer_.emplace(engine::net::ioContextForTests(), delay_);
        timer_->async_wait([this](boost::system::error_code ec3) {
          if (ec3) return;
          asio::async_write(*socket_, asio::buffer(kReply), [](boost::system::error_code, std::size_t) {});
        });
      });
    });
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/"; }

 private:
  static constexpr std::string_view kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  tcp::acceptor acceptor_;
  std::chrono::milliseconds delay_;
  std::optional<tcp::socket> socket_;
  asio::streambuf request_;
  std::optional<asio::steady_timer> timer_;
};

class NetworkPacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director().reset();
    director().setNetworkPoller(&engine::net::poll);
  }
  void TearDown() override {
    director().reset();
    engine::net::shutdown();
  }
  static engine::Director& director() { return engine::Director::getInstance(); }

  // Sends the request with a 2 s time-out of the game's own and runs `run`; whether the reply
  // came before the time-out.
  template <class Run>
  bool replyBeatsTimeout(Run run) {
    SlowServer server(std::chrono::milliseconds(300));
    std::optional<double> replyAt, timeoutAt;
    engine::net::HttpRequest request;
    request.url = server.url();
    engine::net::httpSend(request, [&](const engine::net::HttpResponse& r) {
      EXPECT_EQ(r.status, 200);
      replyAt = director().getTotalTime();
    });
    director().getScheduler().scheduleOnce([&](float) { timeoutAt = director().getTotalTime(); }, 2.0f);
    run();
    return replyAt && (!timeoutAt || *replyAt < *timeoutAt);
  }
};

TEST_F(NetworkPacingTest, PacedRunsWaitForTheReplyAndThenRunAhead) {
  const auto start = Clock::now();
  EXPECT_TRUE(replyBeatsTimeout([] { desktop::runForPaced(director(), 20); }));
  EXPECT_NEAR(director().getTotalTime(), 20, 1e-6);
  // Once nothing is awaited, time no longer follows the wall clock.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10);
  EXPECT_FALSE(engine::net::isWaiting());
}

// The fault the pacing mends: plain stepping outruns the reply.
TEST_F(NetworkPacingTest, PlainSteppingOutrunsTheReply) {
  EXPECT_FALSE(replyBeatsTimeout([] { director().runFor(20); }));
}

TEST_F(NetworkPacingTest, AHeldWaitHoldsTimeToTheWallClock) {
  const auto start = Clock::now();
  {
    engine::net::NetWait wait;
    EXPECT_TRUE(engine::net::isWaiting());
    engine::net::NetWait moved = std::move(wait);
    desktop::runForPaced(director(), 0.3);
    EXPECT_TRUE(engine::net::isWaiting());
  }
  EXPECT_FALSE(engine::net::isWaiting());
  EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 0.25);
}

}  // namespace
