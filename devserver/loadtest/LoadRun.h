#pragma once
// A bounded load on the game server: many clients on one loop, each logging in and playing its
// matches, then a check that nothing was lost and that every match was settled exactly once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/Options.h"

namespace devserver::loadtest {

struct LoadOptions {
  int clients = 200;
  int matches = 20;        // per client
  uint16_t port = 0;       // a running server on 127.0.0.1; 0: spawn one in memory
  std::string keysFile;    // empty: JUNQI_KEYS_FILE, then the packaged res/settings/keys.json
  double deadlineSeconds = 120;
  // Spawn the floor server (FloorServer.h) instead of the game server, in memory.
  bool floor = false;
  // After the run, the same load against the floor, so both are measured in the same minutes.
  bool withFloor = false;
  // For a spawned server: its fault modes, when set its own keys file, and its store: in memory,
  // or the SQLite file server.dataFile names. Its ports are ephemeral.
  ServerOptions server;
};

struct LoadReport {
  int clients = 0;
  int matchesPerClient = 0;
  int64_t expectedRequests = 0;
  int64_t requests = 0;
  int64_t replies = 0;
  int64_t errors = 0;
  int64_t settled = 0;        // settlements confirmed by the replies
  int clientsDone = 0;        // clients that played all their matches without a fault
  bool timedOut = false;
  bool storeChecked = false;  // the spawned server's records were checked too
  double wallSeconds = 0;
  std::string store;              // "memory", "file", "floor" or "external"
  // The spawned server's CPU over the run: the process's (getrusage) less the clients' loop
  // thread, so every thread of the server counts (its loop, the file store's checkpoints), in
  // user and kernel time. -1 unknown.
  double serverCpuSeconds = -1;
  double serverUserSeconds = -1;
  double serverSystemSeconds = -1;
  double clientCpuSeconds = 0;    // the clients' loop over the run
  struct Latency {
    std::string request;  // empty: all requests
    int64_t count = 0;
    double p50Ms = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;
  };
  Latency latency;                 // over every reply
  std::vector<Latency> byRequest;  // per request name, in name order
  std::vector<std::string> firstErrors;

  bool ok() const {
    return !timedOut && errors == 0 && clientsDone == clients && requests == expectedRequests &&
           replies == requests && settled == int64_t{clients} * matchesPerClient;
  }
};

// Runs the load and blocks until it is over or the deadline passed. A setup failure (keys, port)
// comes back as an error in the report.
LoadReport runLoad(const LoadOptions& options);
std::string formatReport(const LoadReport& report);
// One line that sets a run of the game server against a floor run of the same shape.
std::string formatComparison(const LoadReport& ours, const LoadReport& floor);

struct LoadArgs {
  std::optional<LoadOptions> options;
  std::string error;  // set when options is empty and help is false
  bool help = false;
};
LoadArgs parseLoadArgs(const std::vector<std::string>& args);
std::string loadUsage();

}  // namespace devserver::loadtest
