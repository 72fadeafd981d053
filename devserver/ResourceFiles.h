#pragma once
// The resource server's answers, free of any transport: GET a target, get status, type and body.
// Everything lives under /resfile/brumvale/: <env>/info.json, <env>/data/GameConfigs<n>.json,
// <env>/data/CustDatas<n>.json, <env>/login_block_notice.json, <env>/res/<app>/<code>/<file>
// (hot update: a published folder, else the regeng folder) and static/<file> (pictures). <env> is any plain folder name ("pdenv", "dev").
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

namespace devserver {

struct ServerData;
struct Keys;
struct RegengPublication;

struct HttpAnswer {
  int status = 404;
  std::string contentType = "text/plain";
  std::string body;
};

class ResourceFiles {
 public:
  ResourceFiles(const ServerData& data, const Keys& keys, std::string regengDir, std::string staticDir);

  // Addresses written into info.json; set once the listeners know their ports.
  void setAddresses(const std::string& host, uint16_t httpPort, uint16_t wsPort);

  // The target's path is percent-decoded before anything reads it.
  HttpAnswer get(std::string_view target) const;

  // A folder published as a hot update: served under res/<app version>/<res code>/ and its res
  // code offered in info.json's res_ver. None takes it back.
  void setPublication(std::shared_ptr<const RegengPublication> publication);
  const RegengPublication* publication() const { return publication_.get(); }

  static constexpr std::string_view kRoot = "/resfile/brumvale/";

  // The plain info.json object (before the byte transform), for tests and logs.
  std::string infoJson() const;

 private:
  HttpAnswer encoded(const std::string& plain) const;
  HttpAnswer fileUnder(const std::string& base, std::string_view relative) const;
  std::optional<HttpAnswer> published(std::string_view relative) const;

  const ServerData& data_;
  const Keys& keys_;
  std::string regengDir_;
  std::string staticDir_;
  std::shared_ptr<const RegengPublication> publication_;
  std::string host_ = "127.0.0.1";
  uint16_t httpPort_ = 0;
  uint16_t wsPort_ = 0;
};

// True for a relative path of plain segments: no "..", ".", empty segment, backslash, colon,
// control character or leading "/". It judges a decoded path: a '%' in it is a name's own.
bool isSafeRelativePath(std::string_view path);

}  // namespace devserver
