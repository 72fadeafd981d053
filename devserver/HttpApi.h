#pragma once
// The signed HTTP requests on the resource server's port, free of any transport: SDK
// authorisation, statistics posts and the share link. Replies to the signed requests are
// {E, D} as the game server's; a refusal is a code in E, never an HTTP error.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "devserver/ResourceFiles.h"

namespace devserver {

class Store;
struct Keys;
struct ServerData;

class HttpApi {
 public:
  HttpApi(Store& store, const Keys& keys, const ServerData& data, std::function<int64_t()> clock);

  static constexpr std::string_view kSdkAuthPath = "/sdk/auth";
  static constexpr std::string_view kStatisticsPath = "/log";
  static constexpr std::string_view kSharePath = "/x/gapp/pwo-share";

  // Base address of the links handed out by the share answer.
  void setLinkBase(std::string base) { linkBase_ = std::move(base); }

  // The answer to a POST; nothing when the target is none of these endpoints.
  std::optional<HttpAnswer> post(std::string_view target, std::string_view body);

 private:
  HttpAnswer sdkAuth(std::string_view body);
  HttpAnswer statistics(std::string_view body);
  HttpAnswer share(std::string_view body) const;

  Store& store_;
  const Keys& keys_;
  const ServerData& data_;
  std::function<int64_t()> clock_;
  std::string linkBase_;
};

// Decodes one application/x-www-form-urlencoded value ("+" is a space); nothing when malformed.
std::optional<std::string> formDecode(std::string_view text);

}  // namespace devserver
