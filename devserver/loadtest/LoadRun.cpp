/*
 * Runs a bounded load of simulated players against a game server and turns the outcome into text
 * for the command line. runLoad finds the signing key, spawns a server in this process or uses one
 * already listening, drives the clients on the calling thread and then, for a spawned game server,
 * checks its store. The clients add to one Tally, whose figures reach the LoadReport only at the
 * end. A spawned server lives on its own thread, so its store may be read only after stop() has
 * joined that thread.
 */
#include "devserver/loadtest/LoadRun.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "devserver/loadtest/FloorServer.h"
#include "devserver/loadtest/LoadClient.h"
#include "engine/net/NetLoop.h"
#include "junqi_source_dir.h"

namespace devserver::loadtest {
namespace {

using Clock = std::chrono::steady_clock;

// The first non-empty source wins, and a variable set to nothing counts as unset. Whether the file
// exists shows only when loadSignKey opens it.
std::string keysPath(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  if (const char* env = std::getenv("JUNQI_KEYS_FILE"); env && *env) return env;
  return std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json";
}

// An unopened file gives a null value, and broken JSON gives a discarded one because the parse has
// exceptions turned off. Neither is an object, so both end in the same error as a missing or
// non-string key.
std::optional<std::string> loadSignKey(const std::string& path, std::string* error) {
  std::ifstream in(path);
  nlohmann::json keys = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  auto it = keys.is_object() ? keys.find("socketSignKey") : keys.end();
  if (!keys.is_object() || it == keys.end() || !it->is_string()) {
    *error = "no socketSignKey in the keys file " + path;
    return std::nullopt;
  }
  return it->get<std::string>();
}

// Nearest rank on sorted samples.
double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  // With 4 samples and p = 90 the rank is ceil(3.6) = 4, so the sample at index 3 is returned. The
  // clamp keeps the rank in 1..size, as a rank of 0 would wrap below index 0.
  size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

LoadReport::Latency summarize(std::string request, std::vector<double>& samples) {
  std::sort(samples.begin(), samples.end());
  LoadReport::Latency l;
  l.request = std::move(request);
  l.count = static_cast<int64_t>(samples.size());
  l.p50Ms = percentile(samples, 50);
  l.p90Ms = percentile(samples, 90);
  l.p99Ms = percentile(samples, 99);
  l.maxMs = samples.empty() ? 0 : samples.back();
  return l;
}

// Negative means unknown. A zero clock id is how SpawnedServer stores a failed lookup, so it is
// turned away before clock_gettime would read it as a real clock.
double threadCpuSeconds(clockid_t clock) {
  timespec t{};
  if (clock == clockid_t{} || clock_gettime(clock, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct CpuTimes {
  double user = 0, system = 0;
  bool ok = false;
};

CpuTimes usage(int who) {
  rusage u{};
  if (getrusage(who, &u) != 0) return {};
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return {seconds(u.ru_utime), seconds(u.ru_stime), true};
}

// The in-process server, on its own loop and thread so that the clients' loop measures it from
// outside. Only that thread touches the server until stop() has joined it.
class SpawnedServer {
 public:
  // Takes the options by value because it overrides them: no data file means a store in memory,
  // and port 0 lets the system pick free ports. A keys file set in the options stays; otherwise
  // the server gets the clients' one.
  bool start(ServerOptions options, const std::string& keysFile, std::string* error) {
    return run([&] {
      options.memory = options.dataFile.empty();
      options.httpPort = 0;
      options.wsPort = 0;
      options.host = "127.0.0.1";
      if (options.keysFile.empty()) options.keysFile = keysFile;
      server_ = DevServer::create(std::move(options), error);
      return server_ && server_->start(io_, error);
    });
  }

  bool startFloor(const std::string& signKey, std::string* error) {
    return run([&] { return (floor_ = FloorServer::start(io_, signKey, error)) != nullptr; });
  }

  // Sets the server up, then runs its loop on a thread of its own.
  template <typename Setup>
  bool run(Setup setup) {
    // Setup runs on the caller's thread before the loop has one, so it needs no lock. When it
    // fails no thread exists and stop() has nothing to do.
    if (!setup()) return false;
    thread_ = std::thread([this] { io_.run(); });
    // The clock belongs to the thread, so cpuSeconds() has to be read before stop() joins it.
    if (pthread_getcpuclockid(thread_.native_handle(), &cpuClock_) != 0) cpuClock_ = {};
    return true;
  }

  // CPU time the server's thread has used so far; negative when it cannot be read.
  double cpuSeconds() const { return threadCpuSeconds(cpuClock_); }

  ~SpawnedServer() { stop(); }

  // Hands the shutdown to the server's own thread and joins it. A second call, or one after a
  // failed setup, finds no joinable thread and returns.
  void stop() {
    if (!thread_.joinable()) return;
    boost::asio::post(io_, [this] {
      if (server_) server_->stop();
      if (floor_) floor_->stop();
      work_.reset();
      // Let the closing connections run down a little, but never wait on them for long.
      stopTimer_.expires_after(std::chrono::milliseconds(100));
      // The pending timer keeps run() alive after work_ is released, so the loop goes on for about
      // 100 ms; then io_.stop() drops whatever is still open and lets join() return.
      stopTimer_.async_wait([this](const boost::system::error_code&) { io_.stop(); });
    });
    thread_.join();
  }

  // Needs a successful start: without server_ it goes straight to floor_. As port 0 was asked for,
  // this is how the clients learn the real port.
  uint16_t wsPort() const { return server_ ? server_->wsPort() : floor_->port(); }
  // The game server's store; none for the floor.
  Store* store() { return server_ ? &server_->store() : nullptr; }

 private:
  // Declared first so that it is destroyed last: the servers, the work guard and the timer all
  // refer to it.
  boost::asio::io_context io_{1};
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<FloorServer> floor_;
  // Keeps the loop running while the server has nothing pending.
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_{
      io_.get_executor()};
  boost::asio::steady_timer stopTimer_{io_};
  std::thread thread_;
  clockid_t cpuClock_{};
};

// After the run: every match a client opened is settled, once, for that client, and no account
// holds an open match.
void checkStore(Store& store, const std::vector<std::unique_ptr<LoadClient>>& clients, int matches, Tally& tally) {
  for (size_t i = 0; i < clients.size(); ++i) {
    const LoadClient& c = *clients[i];
    if (c.pid() == 0) continue;  // never logged in; already counted as an error
    std::string who = "store, client " + std::to_string(i) + ": ";
    for (int64_t id : c.matchIds()) {
      std::optional<MatchRecord> m = store.match(id);
      if (!m) tally.error(who + "match " + std::to_string(id) + " missing");
      else if (m->pid != c.pid()) tally.error(who + "match " + std::to_string(id) + " belongs to another player");
      else if (m->status != MatchStatus::Settled) tally.error(who + "match " + std::to_string(id) + " not settled");
    }
    if (store.openMatchOf(c.pid())) tally.error(who + "an open match is left");
    // The account is new in this run, so a finished client's total must equal the matches asked
    // for, no more and no fewer. A client that failed is let off, as it may have fewer.
    int total = store.totals(c.pid()).total;
    if (c.succeeded() && total != matches)
      tally.error(who + std::to_string(total) + " settled matches, expected " + std::to_string(matches));
  }
}

}  // namespace

// Each early return goes through finish(), so a setup failure still yields a report; clientsDone
// is then 0, which makes ok() false for one client or more.
LoadReport runLoad(const LoadOptions& options) {
  LoadReport report;
  report.clients = options.clients;
  report.matchesPerClient = options.matches;
  // Three login requests and two per match: 200 clients with 20 matches give 200 * 43 = 8600. The
  // widening comes before the multiplication because 100000 clients with 100000 matches give
  // 20000300000, too much for 32 bits.
  report.expectedRequests = int64_t{options.clients} * (3 + 2 * int64_t{options.matches});
  Tally tally;
  // Has to run last, since it copies the tally as it stands; an error added later would be lost.
  auto finish = [&] {
    report.requests = tally.requests;
    report.replies = tally.replies;
    report.errors = tally.errors;
    report.firstErrors = tally.firstErrors;
    std::vector<double> all;
    for (auto& [name, samples] : tally.latenciesMs) {
      report.byRequest.push_back(summarize(name, samples));
      all.insert(all.end(), samples.begin(), samples.end());
    }
    report.latency = summarize("", all);
    return report;
  };

  std::string error;
  const std::string keys = keysPath(options.keysFile);
  std::optional<std::string> signKey = loadSignKey(keys, &error);
  if (!signKey) {
    tally.error(error);
    return finish();
  }
  std::unique_ptr<SpawnedServer> spawned;
  uint16_t port = options.port;
  report.store = port != 0       ? "external"
                 : options.floor ? "floor"
                 : options.server.dataFile.empty() ? "memory"
                                                   : "file";
  if (port == 0) {
    spawned = std::make_unique<SpawnedServer>();
    bool started = options.floor ? spawned->startFloor(*signKey, &error) : spawned->start(options.server, keys, &error);
    if (!started) {
      tally.error("server: " + error);
      return finish();
    }
    port = spawned->wsPort();
  }

  // Fresh accounts every run, so a long-lived server's earlier matches never get in the way.
  const std::string runTag =
      std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1000000000000LL);
  const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/";
  std::vector<std::unique_ptr<LoadClient>> clients;
  clients.reserve(options.clients);
  // The udid joins the run tag and the index, so no two clients of a run share one. The tally they
  // refer to is declared earlier and so outlives them.
  for (int i = 0; i < options.clients; ++i) {
    clients.push_back(std::make_unique<LoadClient>(
        ClientPlan{i, url, "loadtest-" + runTag + "-" + std::to_string(i), options.matches, *signKey}, tally));
  }

  // Readings are taken right before the first start() and right after runUntil, so creating the
  // clients and the two pauses at the end stay out of the time and CPU figures.
  const auto began = Clock::now();
  const double serverCpuBefore = spawned ? spawned->cpuSeconds() : -1;
  const double clientCpuBefore = threadCpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const CpuTimes processBefore = usage(RUSAGE_SELF), clientBefore = usage(RUSAGE_THREAD);
  for (auto& c : clients) c->start();
  auto allFinished = [&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->finished(); });
  };
  // Failed clients count as finished, so a run in which every client breaks ends early rather than
  // waiting out the deadline.
  report.timedOut = !engine::net::runUntil(allFinished, options.deadlineSeconds);
  report.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
  report.clientCpuSeconds = threadCpuSeconds(CLOCK_THREAD_CPUTIME_ID) - clientCpuBefore;
  const CpuTimes processAfter = usage(RUSAGE_SELF), clientAfter = usage(RUSAGE_THREAD);
  // The process figure covers every thread, so taking off the clients' thread leaves the server's:
  // 5.0 s of process time less 1.8 s here gives 3.2 s. The clamps absorb small negative results
  // from readings not taken at the same instant.
  if (spawned && processBefore.ok && clientBefore.ok && processAfter.ok && clientAfter.ok) {
    report.serverUserSeconds =
        std::max(0.0, (processAfter.user - processBefore.user) - (clientAfter.user - clientBefore.user));
    report.serverSystemSeconds =
        std::max(0.0, (processAfter.system - processBefore.system) - (clientAfter.system - clientBefore.system));
    report.serverCpuSeconds = report.serverUserSeconds + report.serverSystemSeconds;
  } else if (spawned && serverCpuBefore >= 0) {
    // Fallback when getrusage failed: only the loop thread's time is known, so the user and kernel
    // split stays at -1.
    report.serverCpuSeconds = spawned->cpuSeconds() - serverCpuBefore;
  }
  if (report.timedOut) tally.error("deadline of " + std::to_string(options.deadlineSeconds) + " s passed");
  // A reply sent twice would arrive right behind the first; give it a moment to show up.
  engine::net::runUntil([] { return false; }, 0.05);

  for (auto& c : clients) {
    if (c->succeeded()) ++report.clientsDone;
    report.settled += c->settled();
  }
  for (auto& c : clients) c->close();
  engine::net::runUntil([] { return false; }, 0.02);  // lets the close frames go out

  if (spawned) {
    // This must come before the check: it joins the server's thread, and from then on this thread
    // may read the store. The clients are kept until after the check, which needs their pids and
    // match ids.
    spawned->stop();
    if (Store* store = spawned->store()) {
      checkStore(*store, clients, options.matches, tally);
      report.storeChecked = true;
    }
  }
  clients.clear();
  return finish();
}

std::string formatReport(const LoadReport& r) {
  char line[512];
  std::string out;
  std::snprintf(line, sizeof line, "clients   %d (%d done), %d matches each\n", r.clients, r.clientsDone,
                r.matchesPerClient);
  out += line;
  std::snprintf(line, sizeof line, "matches   %lld settled of %lld\n", static_cast<long long>(r.settled),
                static_cast<long long>(int64_t{r.clients} * r.matchesPerClient));
  out += line;
  std::snprintf(line, sizeof line, "requests  %lld (expected %lld), replies %lld, errors %lld\n",
                static_cast<long long>(r.requests), static_cast<long long>(r.expectedRequests),
                static_cast<long long>(r.replies), static_cast<long long>(r.errors));
  out += line;
  double rate = r.wallSeconds > 0 ? static_cast<double>(r.replies) / r.wallSeconds : 0;
  std::snprintf(line, sizeof line, "wall      %.3f s, %.0f requests/s\n", r.wallSeconds, rate);
  out += line;
  auto latencyLine = [&](const LoadReport::Latency& l, const char* label) {
    std::snprintf(line, sizeof line, "%-17s p50 %8.2f ms, p90 %8.2f ms, p99 %8.2f ms, max %8.2f ms (%lld)\n", label,
                  l.p50Ms, l.p90Ms, l.p99Ms, l.maxMs, static_cast<long long>(l.count));
    out += line;
  };
  if (r.serverCpuSeconds >= 0 && r.replies > 0) {
    // Turns seconds into microseconds per reply: 1.72 s over 8600 replies is 1.72 * 1e6 / 8600 =
    // 200 us. The test above keeps out an unknown CPU time and a division by zero.
    const double perRequest = 1e6 / static_cast<double>(r.replies);
    std::snprintf(line, sizeof line, "cpu       server %.3f s, %.1f us per request", r.serverCpuSeconds,
                  r.serverCpuSeconds * perRequest);
    out += line;
    if (r.serverUserSeconds >= 0) {
      std::snprintf(line, sizeof line, " (user %.1f, kernel %.1f)", r.serverUserSeconds * perRequest,
                    r.serverSystemSeconds * perRequest);
      out += line;
    }
    std::snprintf(line, sizeof line, "; clients %.3f s\n", r.clientCpuSeconds);
    out += line;
  }
  latencyLine(r.latency, "latency");
  for (const auto& l : r.byRequest) latencyLine(l, ("  " + l.request).c_str());
  for (const std::string& e : r.firstErrors) out += "error     " + e + "\n";
  if (r.errors > static_cast<int64_t>(r.firstErrors.size()))
    out += "error     ... " + std::to_string(r.errors - static_cast<int64_t>(r.firstErrors.size())) + " more\n";
  out += "store     " + r.store + ", " +
         (r.storeChecked ? "checked" : r.store == "floor" ? "not checked (the floor keeps no records)"
                                                          : "not checked (external server)") +
         "\n";
  out += std::string("result    ") + (r.ok() ? "ok" : "FAILED") + "\n";
  return out;
}

// Both CPU figures are per reply, so runs of different length still compare: 200 us against a
// floor of 50 us prints 4.00x. Without a usable floor figure the ratio is 0.00 instead of a
// division by zero.
std::string formatComparison(const LoadReport& ours, const LoadReport& floor) {
  auto rate = [](const LoadReport& r) { return r.wallSeconds > 0 ? static_cast<double>(r.replies) / r.wallSeconds : 0; };
  auto cpu = [](const LoadReport& r) {
    return r.serverCpuSeconds >= 0 && r.replies > 0 ? r.serverCpuSeconds * 1e6 / static_cast<double>(r.replies) : -1;
  };
  char line[256];
  double oursCpu = cpu(ours), floorCpu = cpu(floor);
  std::snprintf(line, sizeof line, "against the floor: %.2fx its CPU per request (%.1f us / %.1f us), %.2fx its requests/s\n",
                floorCpu > 0 && oursCpu >= 0 ? oursCpu / floorCpu : 0.0, oursCpu, floorCpu,
                rate(floor) > 0 ? rate(ours) / rate(floor) : 0.0);
  return line;
}

namespace {

// The whole text has to be the number: 12x is refused, as are an empty text, a leading plus or
// space, and a value too large for long long. The result is written only on success.
bool parseNumber(const std::string& text, long long lo, long long hi, long long* out) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
  *out = value;
  return true;
}

}  // namespace

// Options stay unset until the end, so an early return leaves either error or help to explain it.
// Arguments are taken in order: --help ends the parse at once, but a fault before it wins.
LoadArgs parseLoadArgs(const std::vector<std::string>& args) {
  LoadArgs result;
  LoadOptions options;
  bool spawn = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      result.help = true;
      return result;
    }
    // Spawning is what port 0 does anyway; the flag serves only to detect a clash with --port
    // below.
    if (a == "--spawn") {
      spawn = true;
      continue;
    }
    if (a == "--floor") {
      options.floor = true;
      continue;
    }
    if (a == "--with-floor") {
      options.withFloor = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      result.error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
      return result;
    }
    const std::string& v = args[++i];
    long long n = 0;
    // A failed parseNumber makes its branch false and falls through to the last else, where known
    // tells a bad value from an unknown name: --clients 0 gives "bad value for --clients: 0".
    if (a == "--clients" && parseNumber(v, 1, 100000, &n)) options.clients = static_cast<int>(n);
    else if (a == "--matches" && parseNumber(v, 0, 100000, &n)) options.matches = static_cast<int>(n);
    else if (a == "--port" && parseNumber(v, 1, 65535, &n)) options.port = static_cast<uint16_t>(n);
    else if (a == "--deadline" && parseNumber(v, 1, 3600, &n)) options.deadlineSeconds = static_cast<double>(n);
    else if (a == "--keys" && !v.empty()) options.keysFile = v;
    else if (a == "--data" && !v.empty()) options.server.dataFile = v;
    else {
      bool known = a == "--clients" || a == "--matches" || a == "--port" || a == "--deadline" || a == "--keys" ||
                   a == "--data";
      result.error = known ? "bad value for " + a + ": " + v : "unknown argument " + a;
      return result;
    }
  }
  // Clashes are tested after the loop, so the order of the arguments does not matter.
  if (spawn && options.port != 0) {
    result.error = "--port and --spawn exclude each other";
    return result;
  }
  if (!options.server.dataFile.empty() && options.port != 0) {
    result.error = "--data is for a spawned server, not with --port";
    return result;
  }
  if (options.floor && (options.port != 0 || !options.server.dataFile.empty())) {
    result.error = "--floor spawns the floor server in memory, not with --port or --data";
    return result;
  }
  if (options.withFloor && (options.floor || options.port != 0)) {
    result.error = "--with-floor follows a spawned game server's run, not with --floor or --port";
    return result;
  }
  result.options = options;
  return result;
}

// The defaults stated here are repeated by hand from LoadOptions (200, 20, 120) and must be
// changed together with them.
std::string loadUsage() {
  return "usage: junqi-loadtest [--clients N] [--matches M] [--port P | --spawn [--data FILE] [--with-floor] | --floor]\n"
         "                      [--keys FILE] [--deadline S]\n"
         "  --clients N   concurrent clients (default 200)\n"
         "  --matches M   matches each client plays after logging in (default 20)\n"
         "  --port P      load a game server already listening on 127.0.0.1:P\n"
         "  --spawn       start a server in this process with an in-memory store (the default)\n"
         "  --data FILE   the spawned server keeps its store in this SQLite file instead\n"
         "  --floor       spawn a minimal server instead (frame, signature, one UPDATE, a small\n"
         "                reply): what the machine itself costs a request, for comparison\n"
         "  --with-floor  after the spawned server's run, the same load against the floor, and\n"
         "                how the two compare\n"
         "  --keys FILE   keys file (default: JUNQI_KEYS_FILE, then res/settings/keys.json)\n"
         "  --deadline S  give up and fail after S seconds (default 120)\n"
         "Exit code 0 only when every request got its one reply, no reply carried an error code\n"
         "and every match was settled exactly once.\n";
}

}  // namespace devserver::loadtest
