#pragma once
// What the loopback servers share: Asio and Beast for the test servers only, kept out of the
// light header the tests include.
#include <utility>  // Boost 1.74's awaitable.hpp uses std::exchange without including it

// Boost 1.74 knows clang's coroutines only in their old experimental form; clang 14 has the
// standard ones (with libstdc++'s <coroutine>), which Asio takes once told so.
#if defined(__clang__) && __cplusplus >= 202002L && defined(__cpp_impl_coroutine) && __has_include(<coroutine>)
#ifndef BOOST_ASIO_HAS_CO_AWAIT
#define BOOST_ASIO_HAS_CO_AWAIT 1
#endif
#ifndef BOOST_ASIO_HAS_STD_COROUTINE
#define BOOST_ASIO_HAS_STD_COROUTINE 1
#endif
#endif

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <exception>
#include <memory>
#include <type_traits>

#include "engine/net/NetTesting.h"
#include "tests/engine/net/LoopbackServers.h"

namespace testnet {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::use_awaitable;

inline asio::io_context& io() { return engine::net::ioContextForTests(); }

// Expected ends of a connection stay quiet; anything else is printed to help a failing test.
void noteUnexpected(const std::exception& e);
std::unique_ptr<asio::ssl::context> serverTls(const Certificate* cert);
void listen(tcp::acceptor& acceptor);
Fields fieldsOf(const http::fields& fields);

template <bool kTls>
using ServerStream = std::conditional_t<kTls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

template <bool kTls>
std::shared_ptr<ServerStream<kTls>> wrap(tcp::socket socket, asio::ssl::context* tls) {
  if constexpr (kTls) {
    return std::make_shared<ServerStream<kTls>>(std::move(socket), *tls);
  } else {
    return std::make_shared<ServerStream<kTls>>(std::move(socket));
  }
}

}  // namespace testnet
