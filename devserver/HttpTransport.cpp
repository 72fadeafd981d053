// The resource server's connections: read a request, answer from ResourceFiles, keep alive.
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>

#include "devserver/HttpApi.h"
#include "devserver/Hub.h"
#include "devserver/ResourceFiles.h"

namespace devserver {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr size_t kMaxRequestBody = 1u << 20;

// Serves one socket, one request at a time: read() leads to answer(), whose finished write leads
// back to read() or to close(). The pending handler holds the shared pointer that keeps the object
// alive, so it goes away once no operation is left. buffer_ lasts across requests because it may
// already hold the start of the next one.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(tcp::socket socket, std::weak_ptr<Hub> hub) : stream_(std::move(socket)), hub_(std::move(hub)) {}

  void start() {
    if (auto hub = hub_.lock()) {
      // Weak, so that the hub's list of closers does not keep a finished connection alive.
      std::weak_ptr<HttpConnection> self = shared_from_this();
      hub->track(self, [self] {
        if (auto c = self.lock()) c->close();
      });
    }
    read();
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
  }

 private:
  void read() {
    // A parser takes a single message, so each request needs a new one.
    parser_.emplace();
    parser_->body_limit(kMaxRequestBody);
    // Set anew for each request, so a kept-alive connection that stays quiet ends after 30
    // seconds: the timeout arrives as an error and leads to close().
    stream_.expires_after(kIdleTimeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      // The two limit errors belong to the same category that isMalformed accepts, so they must be
      // tested first to get their own status.
      if (ec == http::error::body_limit) return self->refuse(http::status::payload_too_large);
      if (ec == http::error::header_limit) return self->refuse(http::status::request_header_fields_too_large);
      if (isMalformed(ec)) return self->refuse(http::status::bad_request);
      if (ec) return self->close();
      self->answer(self->parser_->release());
    });
  }

  // A request that cannot be read still hears why before the connection ends.
  static bool isMalformed(const beast::error_code& ec) {
    // end_of_stream and partial_message share the parser's category but mean that the peer stopped
    // sending, so they close without a reply.
    return ec && ec.category() == beast::error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
  }

  void refuse(http::status status) {
    // Version 11 is HTTP/1.1, fixed here because a request that failed to parse may not have given
    // one. The connection must end, as the start of the next request is unknown.
    auto res = std::make_shared<http::response<http::string_body>>(status, 11);
    res->set(http::field::server, "junqi-devserver");
    res->set(http::field::content_type, "text/plain");
    res->keep_alive(false);
    const auto reason = http::obsolete_reason(status);
    res->body().assign(reason.data(), reason.size());
    res->prepare_payload();
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code, size_t) { self->close(); });
  }

  void answer(http::request<http::string_body> req) {
    auto hub = hub_.lock();
    if (!hub) return close();
    HttpAnswer a;
    std::string_view target(req.target().data(), req.target().size());
    if (req.method() == http::verb::get || req.method() == http::verb::head) {
      if (hub->options.onResourceRequest) hub->options.onResourceRequest(std::string(target));
      a = hub->files.get(target);
    } else if (req.method() == http::verb::post) {
      std::optional<HttpAnswer> posted = hub->api.post(target, req.body());
      a = posted ? std::move(*posted) : HttpAnswer{404, "text/plain", "not found"};
    } else {
      a = HttpAnswer{405, "text/plain", "method not allowed"};
    }
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(a.status), req.version());
    res->set(http::field::server, "junqi-devserver");
    res->set(http::field::content_type, a.contentType);
    res->keep_alive(req.keep_alive());
    if (req.method() != http::verb::head) res->body() = std::move(a.body);
    res->prepare_payload();
    bool keepAlive = req.keep_alive();
    // The handler holds res because async_write only refers to it. Reading again only after the
    // write keeps answers in request order.
    http::async_write(stream_, *res, [self = shared_from_this(), res, keepAlive](beast::error_code ec, size_t) {
      if (ec || !keepAlive) return self->close();
      self->read();
    });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::weak_ptr<Hub> hub_;
};

}  // namespace

void acceptHttp(const std::shared_ptr<Hub>& hub) {
  std::weak_ptr<Hub> weak = hub;
  hub->httpAcceptor.async_accept([weak](beast::error_code ec, tcp::socket socket) {
    auto hub = weak.lock();
    // Tested before ec: closing the acceptor also completes the accept with an error, which must
    // not start another pause.
    if (!hub || !hub->httpAcceptor.is_open()) return;
    if (ec) return hub->acceptLater(hub->httpPause, acceptHttp);
    std::make_shared<HttpConnection>(std::move(socket), weak)->start();
    acceptHttp(hub);
  });
}

}  // namespace devserver
