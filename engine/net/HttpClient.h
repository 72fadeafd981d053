#pragma once
// One-shot HTTP and HTTPS requests. The reply (or the failure) comes back through a callback that
// runs exactly once, inside poll(), unless the request is cancelled first.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Host and Content-Length are set by the client; a Host given here wins.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 15;  // for the whole exchange, name resolution included
  // A reply body longer than this fails the request (status 0) instead of growing without end.
  std::uint64_t maxReplyBytes = std::uint64_t{8} << 20;
};

struct HttpResponse {
  int status = 0;  // 0: no HTTP reply (bad URL, DNS, connect, TLS, time-out, malformed reply)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;   // raw bytes
  std::string error;  // why status is 0
  bool ok() const { return status >= 200 && status < 300; }
};

using HttpRequestId = uint64_t;

// Redirects are not followed: a 3xx is the reply. Certificates are verified for https.
HttpRequestId httpSend(HttpRequest request, std::function<void(const HttpResponse&)> onDone);
// The callback of that request will not run. Unknown or finished ids are ignored.
void httpCancel(HttpRequestId id);

}  // namespace engine::net
