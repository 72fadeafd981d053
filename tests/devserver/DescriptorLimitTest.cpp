// At the descriptor limit the accept loops wait instead of retrying at once, and take the waiting
// connections once descriptors are free again. The limit is lowered in this test process only
// (each test runs in a process of its own).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

#include "DevServerFixture.h"

namespace dstest {
namespace {

int highestOpenDescriptor() {
  int highest = 2;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  return highest;
}

// Holds the process at its descriptor limit while it lives.
class DescriptorsExhausted {
 public:
  DescriptorsExhausted() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highestOpenDescriptor() + 8);
    lowered_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    for (;;) {
      int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        lastError_ = errno;
        break;
      }
      fillers_.push_back(fd);
    }
  }
  ~DescriptorsExhausted() {
    for (int fd : fillers_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool full() const { return lowered_ && lastError_ == EMFILE; }

 private:
  rlimit saved_{};
  bool lowered_ = false;
  int lastError_ = 0;
  std::vector<int> fillers_;
};

tcp::endpoint loopback(uint16_t port) { return {boost::asio::ip::make_address("127.0.0.1"), port}; }

class DescriptorLimitTest : public DevServerTest {};

TEST_F(DescriptorLimitTest, AcceptLoopsWaitAtTheLimitAndServeAfterIt) {
  startServer();
  // Both loops serve once first. (The sanitizer's first check of a type needs a descriptor of its
  // own, which this test leaves it none of later.)
  ASSERT_EQ(httpGet(io, server->httpPort(), "/resfile/brumvale/dev/info.json").status, 200);
  ASSERT_EQ(client()->request("Auth", {{"t", 0}, {"udid", "before-the-limit"}})->code, 0);
  tcp::socket httpPeer(io), wsPeer(io);
  httpPeer.open(tcp::v4());
  wsPeer.open(tcp::v4());
  std::size_t handlers = 0;
  {
    DescriptorsExhausted limit;
    ASSERT_TRUE(limit.full());
    // The kernel completes both handshakes; the server has no descriptor to take them with.
    httpPeer.connect(loopback(server->httpPort()));
    wsPeer.connect(loopback(server->wsPort()));
    handlers = io.run_for(std::chrono::milliseconds(500));
  }
  // Waiting 100 ms after each failure, both loops together run a few dozen handlers at most in
  // that time; a loop that retried at once runs thousands.
  EXPECT_GT(handlers, 0u);
  EXPECT_LT(handlers, 60u);

  // With descriptors free again, the connection that waited is taken and answered.
  const std::string request =
      "GET /resfile/brumvale/dev/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  boost::asio::write(httpPeer, boost::asio::buffer(request));
  std::string reply;
  std::array<char, 4096> chunk;
  bool closed = false;
  std::function<void()> readMore = [&] {
    httpPeer.async_read_some(boost::asio::buffer(chunk), [&](beast::error_code ec, size_t n) {
      reply.append(chunk.data(), n);
      if (ec) closed = true;
      else readMore();
    });
  };
  readMore();
  EXPECT_TRUE(runUntil(io, [&] { return closed; }));
  EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 200);
  EXPECT_EQ(client()->request("Auth", {{"t", 0}, {"udid", "after-the-limit"}})->code, 0);
}

}  // namespace
}  // namespace dstest
