#pragma once
// One simulated player of the load test: connects, logs in (Auth, Switch, FetchData), then plays
// its matches (RtOpenMatch, RtCompleteMatch), one request in flight at a time. It signs its own
// frames and checks every reply against the request it answers; the first fault ends the client.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {
class WebSocket;
}

namespace devserver::loadtest {

// What all clients add to; they share the one thread, so nothing here is locked.
struct Tally {
  int64_t requests = 0;
  int64_t replies = 0;  // reply frames received, matched or not
  int64_t errors = 0;
  std::map<std::string, std::vector<double>> latenciesMs;  // by request name
  std::vector<std::string> firstErrors;  // the first few, for the report

  void error(std::string what);
};

struct ClientPlan {
  int index = 0;
  std::string url;  // ws://127.0.0.1:port/
  std::string udid;
  int matches = 0;
  std::string signKey;
};

class LoadClient {
 public:
  LoadClient(ClientPlan plan, Tally& tally);
  ~LoadClient();
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  void start();
  // Ends the connection quietly; a client that had not finished counts as failed.
  void close();

  bool finished() const { return step_ == Step::Done || step_ == Step::Failed; }
  bool succeeded() const { return step_ == Step::Done; }

  int64_t pid() const { return pid_; }
  const std::vector<int64_t>& matchIds() const { return matchIds_; }
  int settled() const { return settled_; }

 private:
  enum class Step { Idle, Connecting, Auth, Switch, FetchData, Open, Complete, Done, Failed };
  struct Pending {
    int64_t proId = 0;
    std::string name;
    std::chrono::steady_clock::time_point sentAt;
  };

  void send(const std::string& name, const nlohmann::json& data);
  void onText(const std::string& text);
  void onReply(const nlohmann::json& data);
  void next();
  void openMatch();
  void fail(const std::string& why);
  std::string frame(const std::string& name, const nlohmann::json& data);

  ClientPlan plan_;
  Tally& tally_;
  std::shared_ptr<engine::net::WebSocket> socket_;
  Step step_ = Step::Idle;
  int64_t counter_ = 0;
  std::optional<Pending> pending_;
  std::optional<nlohmann::json> session_;

  int64_t pid_ = 0;
  int64_t baseTotal_ = 0;  // settled matches the account had before this run
  int64_t amount_ = 0;     // balance as last reported, fen
  int64_t matchId_ = 0;
  std::vector<int64_t> matchIds_;
  int settled_ = 0;
};

}  // namespace devserver::loadtest
