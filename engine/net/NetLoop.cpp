/*
 * Runs all network work on one io_context that is created on first use and advanced only when
 * poll(), runUntil() or shutdown() is called. Asynchronous operations started elsewhere in the
 * module queue their handlers there, and those calls run them on the caller's thread. The same
 * shared state holds the client TLS settings and weak references to live connections, which
 * shutdown() aborts before it drains their handlers. A separate count of held waits, together with
 * the HTTP calls in flight, answers isWaiting().
 */
#include "engine/net/NetLoop.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <vector>

#include "engine/net/NetContext.h"
#include "engine/net/NetTesting.h"

namespace engine::net {
namespace {

namespace asio = boost::asio;

// io is declared first and so destroyed last, after the work guard and the TLS context.
struct Context {
  asio::io_context io;
  // Keeps run_one_for() waiting (instead of the context stopping) while nothing is in flight.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::unique_ptr<asio::ssl::context> tls;
  std::vector<std::weak_ptr<detail::Abortable>> live;
  bool polling = false;
};

Context& context() {
  static Context c;
  return c;
}

}  // namespace

namespace detail {

asio::io_context& io() { return context().io; }

// A missing system store only logs a warning. Peer verification stays on, so https handshakes then
// fail unless a certificate has been added by other means.
asio::ssl::context& tls() {
  Context& c = context();
  if (!c.tls) {
    c.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(c.tls->native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    c.tls->set_default_verify_paths(ec);
    if (ec) engine::log(LogLevel::Warning, "net", "no system certificate store: " + ec.message());
    c.tls->set_verify_mode(asio::ssl::verify_peer);
  }
  return *c.tls;
}

void track(const std::shared_ptr<Abortable>& item) {
  auto& live = context().live;
  // Expired entries are swept only once the list has reached 32, so short lists cost nothing
  // extra; the weak references never keep a connection alive.
  if (live.size() >= 32) {
    std::erase_if(live, [](const std::weak_ptr<Abortable>& w) { return w.expired(); });
  }
  live.push_back(item);
}

bool prepareTlsPeer(void* nativeSsl, const std::string& host, bool isIpLiteral) {
  auto* ssl = static_cast<SSL*>(nativeSsl);
  if (isIpLiteral) {
    // Addresses are matched against the certificate's IP entries; SNI is for names only.
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
  }
  return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

}  // namespace detail

void poll() {
  Context& c = context();
  if (c.polling) return;  // a callback that polls would run handlers out of order
  // Clears the flag on every way out, an exception included; otherwise later polls would all
  // return at once.
  struct Flag {
    bool& on;
    explicit Flag(bool& b) : on(b) { on = true; }
    ~Flag() { on = false; }
  } flag(c.polling);
  c.io.poll();
}

bool runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  Context& c = context();
  while (!done()) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Runs at most one handler before done() is asked again. The wait is the shorter of 20 ms and
    // the time left, so with 5 ms to go it waits 5 ms.
    c.io.run_one_for(std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(20)));
  }
  return true;
}

namespace {
std::size_t& heldWaits() {
  static std::size_t count = 0;
  return count;
}
}  // namespace

bool isWaiting() { return heldWaits() > 0 || detail::httpCallsInFlight() > 0; }

NetWait::NetWait() { ++heldWaits(); }
NetWait::~NetWait() {
  if (held_) --heldWaits();
}
NetWait::NetWait(NetWait&& other) noexcept : held_(other.held_) { other.held_ = false; }
// The wait held here ends before the other's is taken over: with two held waits the count goes
// from 2 to 1. The source gives up its hold, so its destructor does not count down again.
NetWait& NetWait::operator=(NetWait&& other) noexcept {
  if (this != &other) {
    if (held_) --heldWaits();
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

void shutdown() {
  Context& c = context();
  // The list is moved out first, so a track() call made during an abort could not disturb this
  // loop.
  auto live = std::move(c.live);
  c.live.clear();
  for (auto& weak : live) {
    if (auto item = weak.lock()) item->abort();
  }
  // The aborted operations complete with errors that their handlers ignore; run them now so no
  // stale handler reaches the next test case. Bounded in case something keeps re-arming itself.
  for (int round = 0; round < 1000 && c.io.poll() > 0; ++round) {
  }
}

asio::io_context& ioContextForTests() { return context().io; }

bool trustCertificateForTests(std::string_view pem) {
  boost::system::error_code ec;
  detail::tls().add_certificate_authority(asio::const_buffer(pem.data(), pem.size()), ec);
  return !ec;
}

}  // namespace engine::net
