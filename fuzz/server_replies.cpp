// Frames from the game server as the socket client reads them: pushes, replies to a pending
// request, and bodies of every shape.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "fuzz/QuietReplies.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "tests/app/network/FakeSocketChannel.h"

// Builds a fresh client over a fake channel for each input and leaves two requests unanswered. It
// then delivers the same bytes twice, once as a raw frame and once as the body of a well-formed
// one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    fuzzing::quietReplies();
    return true;
  }();
  (void)ready;
  auto& director = engine::Director::getInstance();
  director.reset();
  // Static because the client is given its address; the keys outlive every client built here.
  static const app::Keys keys = app::testing::fakeKeys();
  app::testing::FakeChannel* channel = nullptr;
  app::SocketClient client(
      [&] {
        auto c = std::make_unique<app::testing::FakeChannel>();
        channel = c.get();
        return c;
      },
      &keys);
  client.setTimeSource([] { return int64_t{1700000000}; });
  director.runFor(app::SocketClient::kConnectLimitSeconds);
  // The client owns the channel, and this pointer only borrows it. It stays null if connect never
  // called the factory.
  if (!client.connect("ws://game", [] {}) || !channel) return 0;
  channel->open();
  client.sendGameServer(app::NetPayload::object(), [](app::RequestBase&) {}, "FetchData");
  client.sendGameServer(app::NetPayload::object(), [](app::RequestBase&) {}, "Auth");
  std::string text(reinterpret_cast<const char*>(data), size);
  channel->receive(text);
  // The input may not be valid UTF-8, on which a strict dump would throw; replace substitutes the
  // bad bytes.
  channel->receive(app::NetPayload{{"proId", 2}, {"body", text}}.dump(-1, ' ', false,
                                                                       app::NetPayload::error_handler_t::replace));
  director.runFor(1);
  return 0;
}
