/*
 * Plays one scripted player over a WebSocket and checks every reply. The script is Auth, Switch,
 * FetchData, then RtOpenMatch and RtCompleteMatch in turn until the planned number of matches is
 * settled. One request is outstanding at a time: send() records it, onText() matches the reply
 * against it, and onReply() uses the current step to choose the next. Counts, latencies and errors
 * go to a tally held by reference, which must outlive the client. The first failure ends the
 * script.
 */
#include "devserver/loadtest/LoadClient.h"

#include <chrono>
#include <utility>

#include "devserver/Frames.h"
#include "engine/crypto/Md5.h"
#include "engine/net/WebSocket.h"

namespace devserver::loadtest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Errors beyond this number are still counted, but their text is dropped.
constexpr size_t kErrorsKept = 20;

// Wall-clock time for the frame's tp. Latencies use the steady clock, which a change of the system
// time does not move.
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A whole number from an object member, when it is one.
std::optional<int64_t> intOf(const json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

}  // namespace

void Tally::error(std::string what) {
  ++errors;
  if (firstErrors.size() < kErrorsKept) firstErrors.push_back(std::move(what));
}

LoadClient::LoadClient(ClientPlan plan, Tally& tally) : plan_(std::move(plan)), tally_(tally) {}

LoadClient::~LoadClient() { close(); }

void LoadClient::start() {
  socket_ = engine::net::WebSocket::create();
  // The handlers are set before connect() so that no event is missed. They hold a plain this,
  // which is why close() clears them and the destructor calls close().
  socket_->onOpen = [this] {
    // The step is set before sending, here and in the later steps: a refused send marks the client
    // Failed, and setting the step afterwards would wipe that out.
    step_ = Step::Auth;
    send("Auth", {{"t", 0}, {"svr_ticket", ""}, {"udid", plan_.udid}, {"idfa", ""}, {"channel", 997},
                  {"ver", "t.1.0.1.100001"}, {"isp", 0}, {"phone", "loadtest|linux|1136*640"}, {"net_state", 1}});
  };
  socket_->onMessage = [this](const std::string& text) { onText(text); };
  socket_->onError = [this](const std::string& error) { fail("connection lost: " + error); };
  socket_->onClose = [this] { fail("connection lost: closed by the server"); };
  step_ = Step::Connecting;
  socket_->connect(plan_.url);
}

void LoadClient::close() {
  if (!socket_) return;
  // Taking the socket out first makes a second call, such as the destructor's, return at once. The
  // handlers are cleared before closing so that this close is not reported as a lost connection.
  auto socket = std::move(socket_);
  socket->onOpen = nullptr;
  socket->onMessage = nullptr;
  socket->onError = nullptr;
  socket->onClose = nullptr;
  socket->close();
  if (!finished()) fail("stopped before it finished");
}

std::string LoadClient::frame(const std::string& name, const json& data) {
  // The text the JSON library writes for {"D": data, "F": name}, and for the frame around it
  // (keys in its order), put together directly: the clients share one thread with every request.
  std::string body = "{\"D\":";
  body += data.dump();
  body += ",\"F\":";
  body += json(name).dump();
  body += '}';
  // Read once, because the tp that is signed and the tp that is sent must be the same.
  const int64_t tp = nowSeconds();
  // For Switch with counter 7 the signed text is {"D":{},"F":"Switch"}, then tp, then 7, the
  // session and the key. The body is signed as it stands here; the frame carries it as a JSON
  // string with its quotes escaped.
  std::string signedText = body;
  signedText += std::to_string(tp);
  signedText += std::to_string(counter_);
  if (session_) signedText += session_->is_string() ? session_->get_ref<const std::string&>() : session_->dump();
  signedText += plan_.signKey;
  std::string f = "{\"body\":";
  f += json(body).dump();
  f += ",\"proId\":";
  f += std::to_string(counter_);
  // Absent until Auth has been answered. The frame carries the session as JSON, quotes included,
  // while the signature takes a string without them.
  if (session_) {
    f += ",\"session\":";
    f += session_->dump();
  }
  f += ",\"sign\":\"";
  f += engine::md5Hex(signedText);
  f += "\",\"tp\":";
  f += std::to_string(tp);
  f += '}';
  return f;
}

void LoadClient::send(const std::string& name, const json& data) {
  ++counter_;
  // Recorded before the frame is built, so the latency includes the client's own work of writing
  // and signing it.
  pending_ = Pending{counter_, name, Clock::now()};
  ++tally_.requests;
  if (!socket_ || !socket_->sendText(frame(name, data))) fail(name + ": send refused");
}

void LoadClient::onText(const std::string& text) {
  // Not an answer to a request, so it is not counted and the pending request stays pending.
  if (text == "pong") return;
  int64_t frameId = 0;
  std::string bodyText;
  std::optional<int64_t> proId;
  // The quick readers are tried first, for the frame and then for its body. Text they do not take
  // goes to the full parser, and only when that fails too is the reply undecodable.
  if (readPlainReplyFrame(text, frameId, bodyText)) {
    proId = frameId;
  } else {
    json outer = json::parse(text, nullptr, false);
    if (!outer.is_object() || !outer.contains("body") || !outer["body"].is_string())
      return fail("undecodable reply frame");
    proId = intOf(outer, "proId");
    bodyText = outer["body"].get<std::string>();
  }
  json body;
  if (!readPlainReplyBody(bodyText, body)) body = json::parse(bodyText, nullptr, false);
  if (!body.is_object()) return fail("undecodable reply frame");
  ++tally_.replies;

  if (!pending_) return fail("reply to no request (counter " + std::to_string(proId.value_or(-1)) + ")");
  // Cleared before onReply(), which may send the next request and fill pending_ again; a later
  // reset would erase that one.
  Pending request = std::move(*pending_);
  pending_.reset();
  // A reply without a proId differs from every number, so it fails here too and shows as -1 in the
  // message.
  if (proId != request.proId)
    return fail(request.name + ": reply counter " + std::to_string(proId.value_or(-1)) + ", expected " +
                std::to_string(request.proId));
  // Recorded before the code is checked, so the latencies include requests the server refused.
  tally_.latenciesMs[request.name].push_back(std::chrono::duration<double, std::milli>(Clock::now() - request.sentAt).count());
  auto name = body.find("F");
  if (name == body.end() || !name->is_string() || name->get_ref<const std::string&>() != request.name)
    return fail(request.name + ": reply names " + body.value("F", std::string("nothing")));
  std::optional<int64_t> code = intOf(body, "E");
  // A missing code fails as well, since an empty optional is not equal to 0.
  if (code != 0) return fail(request.name + ": code " + (code ? std::to_string(*code) : std::string("missing")));
  // A reply may leave D out and then counts as having empty data; a D that is present must be an
  // object, so null fails.
  static const json kNoData = json::object();
  auto data = body.find("D");
  if (data != body.end() && !data->is_object()) return fail(request.name + ": reply data is not an object");
  onReply(data == body.end() ? kNoData : *data);
}

// step_ still names the request just answered. Each case checks its reply, moves the step on and
// sends the next request.
void LoadClient::onReply(const json& data) {
  switch (step_) {
    case Step::Auth:
      if (!data.contains("session")) return fail("Auth: no session");
      // Kept as the JSON value it came as, so a session of any type goes back unchanged.
      session_ = data["session"];
      step_ = Step::Switch;
      return send("Switch", json::object());
    case Step::Switch:
      step_ = Step::FetchData;
      return send("FetchData", json::object());
    case Step::FetchData: {
      static const json kNone = json::object();
      auto playerIt = data.find("player"), matchIt = data.find("match");
      // A missing part becomes an empty object. Without a player the pid check then fails; without
      // a match the total starts from 0.
      const json& player = playerIt == data.end() ? kNone : *playerIt;
      const json& match = matchIt == data.end() ? kNone : *matchIt;
      std::optional<int64_t> pid = intOf(player, "pid");
      if (!pid) return fail("FetchData: no player pid");
      if (intOf(match, "match_status").value_or(0) == 1) return fail("FetchData: a fresh account holds an open match");
      pid_ = *pid;
      amount_ = intOf(player, "amount").value_or(0);
      // The totals expected later count from here, so an account that already has matches also
      // works.
      baseTotal_ = intOf(match, "match_total").value_or(0);
      return next();
    }
    case Step::Open: {
      std::optional<int64_t> id = intOf(data, "match_id");
      if (!id) return fail("RtOpenMatch: no match_id");
      matchId_ = *id;
      matchIds_.push_back(matchId_);
      step_ = Step::Complete;
      // Wins, draws and losses in turn, so every settlement row is exercised.
      int result = static_cast<int>((plan_.index + settled_) % 3) - 1;
      return send("RtCompleteMatch", {{"result", result}, {"match_id", matchId_}, {"reason", 1}});
    }
    case Step::Complete: {
      if (intOf(data, "match_id").value_or(matchId_) != matchId_) return fail("RtCompleteMatch: another match_id");
      ++settled_;
      // Each settlement is booked once: the total moves by one, the balance by what was added.
      std::optional<int64_t> total = intOf(data, "match_total");
      // With a base of 5, the second settlement must report 7. A match booked twice would give 8,
      // and one not booked 6.
      if (total != baseTotal_ + settled_)
        return fail("RtCompleteMatch: match_total " + std::to_string(total.value_or(-1)) + ", expected " +
                    std::to_string(baseTotal_ + settled_));
      std::optional<int64_t> amount = intOf(data, "amount");
      std::optional<int64_t> added = intOf(data, "add_amount");
      // The balance is checked only when the reply has both numbers: 300 plus 20 added must read
      // 320. The new balance is then the base for the next match.
      if (amount && added) {
        if (*amount != amount_ + *added)
          return fail("RtCompleteMatch: balance " + std::to_string(*amount) + " after adding " +
                      std::to_string(*added) + " to " + std::to_string(amount_));
        amount_ = *amount;
      }
      return next();
    }
    default:
      return fail("reply in an unexpected state");
  }
}

void LoadClient::next() {
  // A plan of 0 matches is done right after FetchData. The socket stays open until close(), and
  // losing it before then is still recorded as an error.
  if (settled_ >= plan_.matches) {
    step_ = Step::Done;
    return;
  }
  openMatch();
}

void LoadClient::openMatch() {
  step_ = Step::Open;
  // Clients 0, 1 and 2 take rooms 1, 2 and 3, and client 3 is back in room 1. A client stays in
  // its room for all its matches.
  send("RtOpenMatch", {{"room_id", 1 + plan_.index % 3}});
}

void LoadClient::fail(const std::string& why) {
  // One lost connection can raise both onError and onClose, so only the first failure of a client
  // reaches the tally.
  if (step_ == Step::Failed) return;
  step_ = Step::Failed;
  tally_.error("client " + std::to_string(plan_.index) + ": " + why);
}

}  // namespace devserver::loadtest
