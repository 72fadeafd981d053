#pragma once
// The game server's request handling, free of any transport: one text frame in, the reply text
// out. The WebSocket listener feeds it; tests may feed it directly.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class Store;
struct ServerData;
struct Keys;
struct RequestFrame;

// What one WebSocket connection carries between frames.
struct ConnectionState {
  int64_t nextProId = 1;       // the client's counter restarts at 1 on every connection
  std::optional<int64_t> pid;  // bound by Auth or Reconnect
  std::string session;         // the session this connection logged in with
};

struct Reply {
  int code = 0;
  nlohmann::json data = nlohmann::json::object();
};

class GameService {
 public:
  GameService(Store& store, const ServerData& data, const Keys& keys, std::function<int64_t()> clock,
              std::map<std::string, int> forcedCodes = {});

  // The reply frame text for one received text frame ("pong" for "ping").
  std::string onText(ConnectionState& conn, std::string_view text);
  // Base address of the resource server, for the player page link of the Auth reply.
  void setHttpBase(std::string base) { httpBase_ = std::move(base); }

  int64_t now() const { return clock_(); }
  // Calendar day at UTC+8, the day of every daily counter.
  static int64_t dayOf(int64_t seconds) { return (seconds + 8 * 3600) / 86400; }

 private:
  struct Context {
    ConnectionState& conn;
    const nlohmann::json& data;
    int64_t now;
  };
  using Handler = Reply (GameService::*)(Context&);
  struct Route {
    Handler handler;
    bool needsLogin;
  };

  Reply dispatch(ConnectionState& conn, const RequestFrame& frame);

  Reply auth(Context& c);
  Reply switchServer(Context& c);
  Reply fetchData(Context& c);
  Reply reconnect(Context& c);
  Reply heartbeat(Context& c);
  Reply openMatch(Context& c);
  Reply completeMatch(Context& c);
  Reply openAd(Context& c);
  Reply fetchTaskData(Context& c);
  Reply authId(Context& c);
  Reply newPlayerAmount(Context& c);

  int levelForExp(int64_t exp) const;
  int64_t expForLevel(int level) const;

  Store& store_;
  const ServerData& data_;
  const Keys& keys_;
  std::function<int64_t()> clock_;
  std::map<std::string, int> forcedCodes_;
  std::map<std::string, Route, std::less<>> routes_;
  std::string httpBase_;
};

}  // namespace devserver
