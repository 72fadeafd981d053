// The HTTP client: one object per request, holding its stream and buffers; every handler keeps
// the object alive and checks whether it was cancelled. All of Beast's HTTP code lives here.
#include "engine/net/HttpClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>

#include "engine/net/NetContext.h"
#include "engine/net/Url.h"

namespace engine::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

class HttpCall;
// Owns each request from httpSend() until finish() or abort() erases its entry, so the map's size
// is also the number of calls in flight. A pending handler holds its own shared_ptr, which is why
// an object can outlive its entry.
std::unordered_map<HttpRequestId, std::shared_ptr<HttpCall>>& calls() {
  static std::unordered_map<HttpRequestId, std::shared_ptr<HttpCall>> map;
  return map;
}

// A header value must not be able to start a new header line.
bool isFieldValue(std::string_view s) {
  // The explicit length of 3 is needed because the set contains a NUL: built from the bare
  // literal, the view would end before it and a NUL in a value would pass.
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool iequals(std::string_view a, std::string_view b) {
  return beast::iequals(beast::string_view(a.data(), a.size()), beast::string_view(b.data(), b.size()));
}

// What plain and TLS requests share; the stream type is the subclass's business.
class HttpCall : public detail::Abortable, public std::enable_shared_from_this<HttpCall> {
 public:
  HttpCall(HttpRequestId id, HttpRequest request, std::function<void(const HttpResponse&)> onDone)
      : id_(id), request_(std::move(request)), onDone_(std::move(onDone)), resolver_(detail::io()),
        deadline_(detail::io()) {}

  // Runs as a posted handler, so httpCancel() may have come first, hence the check of finished_.
  // The URL, method and headers are all checked before any I/O begins, and a bad one ends the call
  // through failWith().
  void start(std::optional<Url> url) {
    if (finished_) return;
    if (!url || (url->scheme != "http" && url->scheme != "https")) {
      return failWith("bad url: " + request_.url);
    }
    url_ = std::move(*url);
    if (!isHttpToken(request_.method)) return failWith("bad method: " + request_.method);
    for (const auto& [name, value] : request_.headers) {
      if (!isHttpToken(name) || !isFieldValue(value)) return failWith("bad header: " + name);
    }
    buildRequest();
    // The clamp keeps the duration_cast in range: -5 becomes 0 and expires at once, while 100000
    // becomes 86400.
    deadline_.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
        std::chrono::duration<double>(std::clamp(request_.timeoutSeconds, 0.0, 86400.0))));
    // The timer reports nothing itself. It sets timedOut_ and breaks off the pending operation,
    // whose handler then gets an error that fail() words as "timed out". When shutdownIo() cancels
    // the timer, this handler runs with an error and returns.
    deadline_.async_wait([self = shared_from_this()](error_code ec) {
      if (ec || self->finished_) return;
      self->timedOut_ = true;
      self->resolver_.cancel();
      self->closeStream();
    });
    resolver_.async_resolve(url_.host, std::to_string(url_.port),
                            [self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
                              if (self->finished_) return;
                              if (ec) return self->fail("resolve", ec);
                              self->connect(results);
                            });
  }

  // Setting finished_ first makes handlers that are still queued return early, and dropping
  // onDone_ releases whatever the callback captured without running it.
  void abort() override {
    if (finished_) return;
    finished_ = true;
    onDone_ = nullptr;
    shutdownIo();
    calls().erase(id_);  // may release the last owner, so nothing after this
  }

 protected:
  virtual void connect(const tcp::resolver::results_type& endpoints) = 0;
  virtual void closeStream() = 0;

  void fail(std::string_view stage, error_code ec) {
    failWith(timedOut_ ? "timed out" : std::string(stage) + ": " + ec.message());
  }

  void failWith(std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    finish(std::move(response));
  }

  // The one way to a reported result. The local shared_ptr keeps the object alive once its map
  // entry is gone. The entry is erased before the callback runs, so a callback that cancels its
  // own id finds nothing and isWaiting() no longer counts this request.
  void finish(HttpResponse response) {
    if (finished_) return;
    finished_ = true;
    auto self = shared_from_this();
    shutdownIo();
    calls().erase(id_);
    auto onDone = std::move(onDone_);
    detail::invokeGuarded("http", onDone, response);
  }

  // Takes header errors as well as the end of the body read. A body sent without a Content-Length
  // is caught here, by the parser's body_limit error. An HTTP status such as 404 is not a failure:
  // it is delivered with its headers and body, and error stays empty.
  void onReplyRead(error_code ec) {
    if (finished_) return;
    if (ec == http::error::body_limit) return failWith("reply too large");
    if (ec) return fail("read", ec);
    auto& reply = parser_.get();
    HttpResponse response;
    response.status = static_cast<int>(reply.result_int());
    for (const auto& field : reply.base()) {
      response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    response.body = std::move(reply.body());
    finish(std::move(response));
  }

  // The header first: this Boost does not hold a Content-Length against the body limit, so the
  // length is checked here before a byte of the body is stored.
  template <class Stream, class Self>
  void readReply(Stream& stream, const std::shared_ptr<Self>& self) {
    // The stream can be captured by reference because it is a member of the object that self keeps
    // alive. A length equal to the limit passes: with the default of 8388608 bytes, 8388609 is the
    // first length refused.
    http::async_read_header(stream, buffer_, parser_, [self, &stream](error_code ec, std::size_t) {
      if (self->finished_) return;
      if (ec) return self->onReplyRead(ec);
      const auto length = self->parser_.content_length();
      if (length && *length > self->request_.maxReplyBytes) return self->failWith("reply too large");
      http::async_read(stream, self->buffer_, self->parser_,
                       [self](error_code ec, std::size_t) { self->onReplyRead(ec); });
    });
  }

  // Called once per request, after start() has checked the method and headers. A method Beast does
  // not know is sent as its own text, since setting verb::unknown would throw.
  void buildRequest() {
    const http::verb verb = http::string_to_verb(request_.method);
    if (verb == http::verb::unknown) {
      request_out_.method_string(request_.method);
    } else {
      request_out_.method(verb);
    }
    // A reply to HEAD may state a Content-Length but carries no body; without skip the parser
    // would wait for bytes that never come.
    if (verb == http::verb::head) parser_.skip(true);
    request_out_.target(url_.target);
    request_out_.version(11);
    bool hostGiven = false;
    for (const auto& [name, value] : request_.headers) {
      if (iequals(name, "Content-Length")) continue;  // always the real length
      hostGiven = hostGiven || iequals(name, "Host");
      // insert() keeps repeated names, so two headers with the same name both go out, where set()
      // would keep only the last.
      request_out_.insert(name, value);
    }
    if (!hostGiven) request_out_.set(http::field::host, url_.hostHeader());
    request_out_.body() = std::move(request_.body);
    // Derives Content-Length from the body, so the body has to be in place first.
    request_out_.prepare_payload();
    parser_.body_limit(request_.maxReplyBytes);
    parser_.header_limit(64 * 1024);
  }

  // Both callers set finished_ beforehand, so the handlers that this completes with errors do
  // nothing.
  void shutdownIo() {
    deadline_.cancel();
    resolver_.cancel();
    closeStream();
  }

  HttpRequestId id_;
  HttpRequest request_;
  std::function<void(const HttpResponse&)> onDone_;
  Url url_;
  tcp::resolver resolver_;
  asio::steady_timer deadline_;
  // The asynchronous writes and reads refer to the request, parser and buffer without copying
  // them, so these are members and live as long as the call.
  http::request<http::string_body> request_out_;
  http::response_parser<http::string_body> parser_;
  // The header read may already pull in the first body bytes, so the body read must go on with
  // this same buffer.
  beast::flat_buffer buffer_;
  bool finished_ = false;
  bool timedOut_ = false;
};

// Goes from connect to write to readReply(), each step started by the handler of the one before.
// Every handler captures self, which keeps the stream alive, and checks finished_ before touching
// it.
class PlainHttpCall final : public HttpCall {
 public:
  using HttpCall::HttpCall;

 private:
  void connect(const tcp::resolver::results_type& endpoints) override {
    stream_.async_connect(endpoints, [self = self()](error_code ec, const tcp::endpoint&) {
      if (self->finished_) return;
      if (ec) return self->fail("connect", ec);
      http::async_write(self->stream_, self->request_out_, [self](error_code ec, std::size_t) {
        if (self->finished_) return;
        if (ec) return self->fail("write", ec);
        self->readReply(self->stream_, self);
      });
    });
  }
  void closeStream() override { stream_.close(); }
  std::shared_ptr<PlainHttpCall> self() { return std::static_pointer_cast<PlainHttpCall>(shared_from_this()); }

  beast::tcp_stream stream_{detail::io()};
};

// Works like the plain call, with a TLS handshake between connecting and writing. Connecting and
// closing act on the TCP layer underneath, and the request is written only after the handshake has
// succeeded.
class TlsHttpCall final : public HttpCall {
 public:
  using HttpCall::HttpCall;

 private:
  void connect(const tcp::resolver::results_type& endpoints) override {
    beast::get_lowest_layer(stream_).async_connect(endpoints, [self = self()](error_code ec, const tcp::endpoint&) {
      if (self->finished_) return;
      if (ec) return self->fail("connect", ec);
      // Must come before the handshake: the server name travels in its first message, and the
      // certificate is checked against the expected name while it runs.
      if (!detail::prepareTlsPeer(self->stream_.native_handle(), self->url_.host, self->isIpHost())) {
        return self->failWith("tls: cannot set the peer name");
      }
      self->stream_.async_handshake(asio::ssl::stream_base::client, [self](error_code ec) {
        if (self->finished_) return;
        if (ec) return self->fail("tls", ec);
        http::async_write(self->stream_, self->request_out_, [self](error_code ec, std::size_t) {
          if (self->finished_) return;
          if (ec) return self->fail("write", ec);
          self->readReply(self->stream_, self);
        });
      });
    });
  }
  // No TLS close_notify: the reply is complete (or abandoned) and waiting on the peer gains nothing.
  void closeStream() override { beast::get_lowest_layer(stream_).close(); }
  bool isIpHost() const {
    error_code ec;
    asio::ip::make_address(url_.host, ec);
    return !ec;
  }
  std::shared_ptr<TlsHttpCall> self() { return std::static_pointer_cast<TlsHttpCall>(shared_from_this()); }

  beast::ssl_stream<beast::tcp_stream> stream_{detail::io(), detail::tls()};
};

// Incremented before use, so the first id is 1 and 0 is not handed out.
HttpRequestId nextId = 0;

}  // namespace

HttpRequestId httpSend(HttpRequest request, std::function<void(const HttpResponse&)> onDone) {
  const HttpRequestId id = ++nextId;
  // Parsed before the request is moved into the call object. A URL that fails to parse still gets
  // a PlainHttpCall, whose start() reports it.
  std::optional<Url> url = parseUrl(request.url);
  std::shared_ptr<HttpCall> call;
  if (url && url->scheme == "https") {
    call = std::make_shared<TlsHttpCall>(id, std::move(request), std::move(onDone));
  } else {
    call = std::make_shared<PlainHttpCall>(id, std::move(request), std::move(onDone));
  }
  // Registered before start() runs, so the returned id can be cancelled at once and the request
  // already counts as in flight.
  calls().emplace(id, call);
  detail::track(call);
  // Even a bad URL is reported from poll(), never from inside this call.
  asio::post(detail::io(), [call, url = std::move(url)]() mutable { call->start(std::move(url)); });
  return id;
}

std::size_t detail::httpCallsInFlight() { return calls().size(); }

// The local shared_ptr keeps the call alive while abort() erases the map entry that the iterator
// points to.
void httpCancel(HttpRequestId id) {
  auto it = calls().find(id);
  if (it == calls().end()) return;
  auto call = it->second;
  call->abort();
}

}  // namespace engine::net
