#pragma once
// The game server's frames: request frames {tp, sign, session?, proId, body} where body is the
// JSON text of {D, F}, and reply frames {proId, body} where body is the JSON text of {E, F, D}.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace devserver {

struct RequestFrame {
  std::optional<int64_t> proId;  // known whenever the outer object decoded with a whole number
  int64_t tp = 0;
  std::string sign;
  std::string body;                    // exactly as received: the signed text
  std::optional<std::string> session;  // the session as text, when the frame carries one
  std::string name;                    // F
  nlohmann::json data;                 // D, always an object when parsed
};

enum class FrameError { None, Malformed };

struct ParsedFrame {
  FrameError error = FrameError::None;
  RequestFrame frame;
};

// The outer object only: the body stays the signed text until the signature holds.
ParsedFrame parseRequestFrame(std::string_view text);
// The two ways it reads, apart for the tests: the frame in the plain shape the game's client
// writes (false, and the frame half-filled, for anything else) and the whole JSON tree, which
// decides every other text.
bool readPlainRequestFrame(std::string_view text, RequestFrame& frame);
ParsedFrame parseRequestFrameTree(std::string_view text);
// Decodes the body into name and data; false when it is not {F, D} within the limits.
bool decodeFrameBody(RequestFrame& frame);
// The same two ways for the body: its plain shape, {"D": an object or null, "F": a name} (false
// for anything else), and the whole tree.
bool readPlainFrameBody(std::string_view body, std::string& name, nlohmann::json& data);
bool decodeFrameBodyTree(RequestFrame& frame);
// The body's request name (F) read in one pass that builds nothing else, for the reply to a frame
// refused before its body is decoded; empty when there is none.
std::string requestName(std::string_view body);

// A signed frame is good this long around the server's clock (seconds), so that a captured
// frame cannot be replayed later on another connection.
constexpr int64_t kMaxFrameSkewSeconds = 300;
bool isFresh(const RequestFrame& frame, int64_t now);

// Signed frames accepted within the freshness window, by signature, so that each one executes at
// most once: the counter restarts on every connection and a session outlives its connection, so
// a captured connection could otherwise be replayed byte for byte on a new socket. The signature
// covers the frame's body, time, counter and session. A frame whose time has left the window can
// never be fresh again and is forgotten, so what is kept is the window's frames, 24 bytes each.
class SeenFrames {
 public:
  // True the first time a signature is offered, which notes it; false for one noted before.
  bool firstTime(std::string_view sign, int64_t tp, int64_t now);
  std::size_t size() const { return seen_.size(); }

 private:
  struct Key {
    uint64_t hi = 0;
    uint64_t lo = 0;
    bool operator==(const Key&) const = default;
  };
  // The signature is an md5 digest: any 64 bits of it are as good as a hash.
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return static_cast<std::size_t>(k.lo); }
  };
  static constexpr std::size_t kFirstSweep = 4096;

  std::unordered_map<Key, int64_t, KeyHash> seen_;  // signature → the frame's time
  std::size_t sweepAt_ = kFirstSweep;
};

// The session as it enters the signature: a string as it is, anything else as its JSON text.
std::string sessionText(const nlohmann::json& session);
// md5 of body + tp + proId + session (when held) + key, in that order.
std::string frameSignature(const RequestFrame& frame, const std::string& key);

// A reply frame of the plain shape buildReplyFrame writes, read without a JSON tree (for the
// load test's clients); false for any other text, which the full parser then decides.
bool readPlainReplyFrame(std::string_view text, int64_t& proId, std::string& body);
// Its body (an object) the same way.
bool readPlainReplyBody(std::string_view body, nlohmann::json& out);

std::string buildReplyFrame(int64_t proId, int code, const std::string& name, const nlohmann::json& data);

}  // namespace devserver
