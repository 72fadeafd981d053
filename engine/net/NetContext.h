#pragma once
// Internal to the net module: the one io_context, the client TLS settings and the list of live
// connections that shutdown() aborts. Includes Asio, so only the module's .cpp files use it.
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/CallbackGuard.h"
#include "engine/base/Log.h"

namespace boost::asio::ssl {
class context;
}

namespace engine::net::detail {

boost::asio::io_context& io();
// Verifies peers against the system store (plus what tests trust); created on first use.
boost::asio::ssl::context& tls();

// Something shutdown() must be able to stop without it reporting anything.
class Abortable {
 public:
  virtual ~Abortable() = default;
  virtual void abort() = 0;
};
void track(const std::shared_ptr<Abortable>& item);
// HTTP requests sent and not yet finished or cancelled.
std::size_t httpCallsInFlight();

// Sets host name (or IP address) checking and SNI on an OpenSSL connection before its handshake.
bool prepareTlsPeer(void* nativeSsl, const std::string& host, bool isIpLiteral);

// Runs a user callback; an exception in it is logged and stops there, so it never unwinds
// through Asio or leaves a connection half-updated.
template <class F, class... Args>
void invokeGuarded(std::string_view what, const F& callback, Args&&... args) {
  if (!callback) return;
  guardCallback(what, callback, std::forward<Args>(args)...);
}

}  // namespace engine::net::detail
