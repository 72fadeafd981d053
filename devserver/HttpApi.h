#pragma once
// The signed HTTP requests on the resource server's port, free of any transport: SDK
// authorisation, statistics posts and the share link. Replies to the signed requests are
// {E, D} as the game server's; a refusal is a code in E, never an HTTP error.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "devserver/ResourceFiles.h"

namespace devserver {

class Store;
struct Keys;
struct ServerData;

// One statistics event as a post carried it: "YYYY-mm-dd HH:MM:SS;seq;id;label".
struct StatLine {
  int64_t uid = 0;
  int post = 0;  // the post it came in, from 1
  std::string time;
  int seq = 0;
  int64_t id = 0;
  std::string label;
};

class HttpApi {
 public:
  // A post carries at most this many events; the client sends more in several posts.
  static constexpr size_t kStatLinesPerPost = 100;
  // The recorded events kept for inspection, newest last.
  static constexpr size_t kStatLinesKept = 10000;

  HttpApi(Store& store, const Keys& keys, const ServerData& data, std::function<int64_t()> clock);

  static constexpr std::string_view kSdkAuthPath = "/sdk/auth";
  static constexpr std::string_view kStatisticsPath = "/log";
  static constexpr std::string_view kSharePath = "/x/gapp/pwo-share";

  // Base address of the links handed out by the share answer.
  void setLinkBase(std::string base) { linkBase_ = std::move(base); }

  // The answer to a POST; nothing when the target is none of these endpoints.
  std::optional<HttpAnswer> post(std::string_view target, std::string_view body);

  // The statistics events accepted so far (the last kStatLinesKept), in the order they came.
  const std::deque<StatLine>& statLines() const { return statLines_; }
  int statPosts() const { return statPosts_; }
  // One event line read; nothing when it is not of the form above.
  static std::optional<StatLine> readStatLine(std::string_view line);

 private:
  HttpAnswer sdkAuth(std::string_view body);
  HttpAnswer statistics(std::string_view body);
  HttpAnswer share(std::string_view body) const;

  Store& store_;
  const Keys& keys_;
  const ServerData& data_;
  std::function<int64_t()> clock_;
  std::string linkBase_;
  std::deque<StatLine> statLines_;
  int statPosts_ = 0;
};

// Decodes one application/x-www-form-urlencoded value ("+" is a space); nothing when malformed.
std::optional<std::string> formDecode(std::string_view text);

}  // namespace devserver
