#pragma once
// For tests only: lets a test run its own servers on the network loop and trust its own
// certificates. The game never includes this.
#include <boost/asio/io_context.hpp>
#include <string_view>

namespace engine::net {

boost::asio::io_context& ioContextForTests();
// Adds a PEM certificate to the client's trust store; false when it cannot be read.
bool trustCertificateForTests(std::string_view pem);

}  // namespace engine::net
