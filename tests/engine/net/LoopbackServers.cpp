/*
 * Supplies what the loopback servers and their tests share: case-blind header lookup, certificates
 * made in memory with OpenSSL, and the setup of listeners and TLS contexts. A test makes a
 * Certificate, the server turns its PEM text into a context through serverTls(), and listen()
 * opens the port. Errors that end a session go through noteUnexpected(), which prints those that
 * aren't a usual way for a connection to end.
 */
#include "tests/engine/net/LoopbackSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <boost/beast/websocket/error.hpp>
#include <cstdio>
#include <stdexcept>

namespace testnet {

// The first match wins. A header with an empty value looks the same as a missing one; fieldCount()
// tells them apart.
std::string fieldValue(const Fields& fields, const std::string& name) {
  for (const auto& [k, v] : fields) {
    if (beast::iequals(k, name)) return v;
  }
  return {};
}

int fieldCount(const Fields& fields, const std::string& name) {
  int n = 0;
  for (const auto& [k, v] : fields) n += beast::iequals(k, name) ? 1 : 0;
  return n;
}

Certificate makeSelfSigned(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ipAddresses) {
  // Gives each certificate of a run its own serial number and common name.
  static int serial = 0;
  ++serial;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Starts an hour in the past, so a small clock difference doesn't make it not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  const std::string cn = "loopback test " + std::to_string(serial);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // Issuer and subject are the same, as a self-signed certificate requires.
  X509_set_issuer_name(cert, name);

  std::string san;
  for (const auto& d : dnsNames) san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
  for (const auto& ip : ipAddresses) san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, san}, std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("certificate extension");
    // Adds a copy, so the original is freed right after.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Must follow the last change to the certificate, because the signature covers the extensions
  // and names too.
  X509_sign(cert, key, EVP_sha256());

  auto toPem = [](auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Copies the bytes out, since data points into memory that BIO_free releases.
    std::string out(data, static_cast<size_t>(size));
    BIO_free(bio);
    return out;
  };
  Certificate out;
  out.certPem = toPem([&](BIO* b) { PEM_write_bio_X509(b, cert); });
  out.keyPem = toPem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

// Aborted, closed and reset connections are how sessions normally end in these tests, so they stay
// silent. Other errors go to stderr without failing the test.
void noteUnexpected(const std::exception& e) {
  if (auto* se = dynamic_cast<const boost::system::system_error*>(&e)) {
    const auto code = se->code();
    if (code == asio::error::operation_aborted || code == asio::error::eof || code == http::error::end_of_stream ||
        code == beast::websocket::error::closed || code == asio::error::connection_reset ||
        code == asio::error::bad_descriptor || code == asio::ssl::error::stream_truncated) {
      return;
    }
    // A refused handshake is what the verification tests ask for; the client reports it.
    if (code.category() == asio::error::get_ssl_category()) return;
  }
  std::fprintf(stderr, "[loopback server] %s\n", e.what());
}

std::unique_ptr<asio::ssl::context> serverTls(const Certificate* cert) {
  // Null stands for a plain server.
  if (!cert) return nullptr;
  auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  ctx->use_certificate_chain(asio::buffer(cert->certPem));
  ctx->use_private_key(asio::buffer(cert->keyPem), asio::ssl::context::pem);
  return ctx;
}

void listen(tcp::acceptor& acceptor) {
  // Port 0 asks the system for a free port, which can be read from the acceptor once it is bound.
  const tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
  acceptor.open(local.protocol());
  acceptor.bind(local);
  acceptor.listen();
}

Fields fieldsOf(const http::fields& fields) {
  Fields out;
  // Keeps the order, the repeats and the sender's spelling of the names.
  for (const auto& f : fields) out.emplace_back(std::string(f.name_string()), std::string(f.value()));
  return out;
}

}  // namespace testnet
