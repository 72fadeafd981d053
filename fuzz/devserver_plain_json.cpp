// The game server's plain readers of frames, bodies and replies against the JSON library's
// parser: wherever a plain reader reads a text alone, the library must read the same from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "devserver/Frames.h"

namespace {

using nlohmann::json;

// The same value with the same types all the way down (the library keeps 5 and 5u apart).
bool same(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
      if (it.key() != jt.key() || !same(*it, *jt)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  devserver::RequestFrame plain;
  if (devserver::readPlainRequestFrame(text, plain)) {
    devserver::ParsedFrame tree = devserver::parseRequestFrameTree(text);
    check(tree.error == devserver::FrameError::None);
    check(tree.frame.proId == plain.proId && tree.frame.tp == plain.tp && tree.frame.sign == plain.sign &&
          tree.frame.body == plain.body && tree.frame.session == plain.session);
  }

  std::string name;
  json body;
  if (devserver::readPlainFrameBody(text, name, body)) {
    devserver::RequestFrame tree;
    tree.body = std::string(text);
    check(devserver::decodeFrameBodyTree(tree));
    check(tree.name == name && same(tree.data, body));
  }

  // The replies' readers: the library unbounded, as the clients read them.
  int64_t proId = 0;
  std::string replyBody;
  if (devserver::readPlainReplyFrame(text, proId, replyBody)) {
    json outer = json::parse(text, nullptr, false);
    check(outer.is_object());
    auto id = outer.find("proId");
    auto b = outer.find("body");
    check(id != outer.end() && id->is_number_integer() && id->get<int64_t>() == proId);
    check(b != outer.end() && b->is_string() && b->get_ref<const std::string&>() == replyBody);
  }
  json reply;
  if (devserver::readPlainReplyBody(text, reply)) check(same(json::parse(text, nullptr, false), reply));
  return 0;
}
