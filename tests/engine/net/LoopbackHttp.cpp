// The HTTP loopback server: one coroutine per connection, keep-alive, plain or TLS.
#include "tests/engine/net/LoopbackSupport.h"

#include <limits>

namespace testnet {

// Owned jointly by the HttpServer and its coroutines, each of which holds a shared_ptr. Destroying
// the server therefore only marks and closes things here; the memory goes when the last coroutine
// ends.
struct HttpServer::State {
  tcp::acceptor acceptor{io()};
  Handler handler;
  std::unique_ptr<asio::ssl::context> tls;
  std::vector<ReceivedRequest> requests;
  int connections = 0;
  bool stopped = false;
  // Gains one entry per connection. The entries hold weak pointers, so a finished session can free
  // its stream and its closer then does nothing.
  std::vector<std::function<void()>> closers;
};

namespace {

template <bool kTls>
asio::awaitable<void> httpSession(std::shared_ptr<HttpServer::State> st, tcp::socket socket) {
  auto stream = wrap<kTls>(std::move(socket), st->tls.get());
  st->closers.push_back([weak = std::weak_ptr(stream)] {
    if (auto s = weak.lock()) beast::get_lowest_layer(*s).close();
  });
  try {
    if constexpr (kTls) co_await stream->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    // Lives across requests because a read may take in bytes of the next one. The parser is made
    // anew each time, since it handles a single message.
    beast::flat_buffer buffer;
    for (;;) {
      http::request_parser<http::string_body> parser;
      // Lifts Beast's default cap on request bodies, so that tests can send large ones.
      parser.body_limit(std::numeric_limits<std::uint64_t>::max());
      co_await http::async_read(*stream, buffer, parser, use_awaitable);
      // Checked after the wait, because the server may have been destroyed meanwhile and the
      // handler must not run then.
      if (st->stopped) co_return;
      auto& req = parser.get();
      ReceivedRequest got{std::string(req.method_string()), std::string(req.target()), fieldsOf(req.base()),
                          req.body()};
      // Recorded before the handler runs, so a request that gets no answer is still visible to the
      // test.
      st->requests.push_back(got);
      Reply reply = st->handler(got);
      if (reply.neverAnswer) continue;  // the next read waits until the client gives up
      http::response<http::string_body> res;
      res.version(11);
      res.result(static_cast<unsigned>(reply.status));
      // insert() keeps repeated names, where set() would leave only the last.
      for (const auto& [k, v] : reply.headers) res.insert(k, v);
      res.body() = reply.body;
      if (reply.chunked) {
        res.chunked(true);
      } else {
        // Sets Content-Length from the body, which is why the body is assigned first.
        res.prepare_payload();
      }
      res.keep_alive(req.keep_alive());
      co_await http::async_write(*stream, res, use_awaitable);
      if (!res.keep_alive()) break;
    }
  } catch (const std::exception& e) {
    if (!st->stopped) noteUnexpected(e);
  }
  beast::get_lowest_layer(*stream).close();
}

template <bool kTls>
asio::awaitable<void> httpAccept(std::shared_ptr<HttpServer::State> st) {
  // Closing the acceptor makes the pending accept throw, which is the normal way out of this loop.
  try {
    for (;;) {
      tcp::socket socket = co_await st->acceptor.async_accept(use_awaitable);
      if (st->stopped) co_return;
      ++st->connections;
      asio::co_spawn(io(), httpSession<kTls>(st, std::move(socket)), asio::detached);
    }
  } catch (...) {
  }
}

}  // namespace

HttpServer::HttpServer(Handler handler, const Certificate* tls) : state_(std::make_shared<State>()) {
  state_->handler = std::move(handler);
  state_->tls = serverTls(tls);
  // Listening starts inside the constructor, so port() is valid and clients can connect before the
  // accept coroutine has first run.
  listen(state_->acceptor);
  if (tls) {
    asio::co_spawn(io(), httpAccept<true>(state_), asio::detached);
  } else {
    asio::co_spawn(io(), httpAccept<false>(state_), asio::detached);
  }
}

HttpServer::~HttpServer() {
  // The flag comes first, so coroutines woken by the closing below see it and end quietly. The
  // error code overload keeps close() from throwing out of a destructor.
  state_->stopped = true;
  boost::system::error_code ec;
  state_->acceptor.close(ec);
  for (auto& close : state_->closers) close();
}

uint16_t HttpServer::port() const { return state_->acceptor.local_endpoint().port(); }
const std::vector<ReceivedRequest>& HttpServer::requests() const { return state_->requests; }
int HttpServer::connections() const { return state_->connections; }


}  // namespace testnet
