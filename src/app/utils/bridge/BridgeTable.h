#pragma once
// The host bridges as tables. One row says how one platform answers one operation: either a host
// call (the host's method, its JNI signature or record keys, how the operation's arguments
// become the host's, its fallback, whether the answer is kept for the process) or a local answer
// (a fixed value or a behaviour of the desktop build). A profile is one platform's rows over a
// base profile whose rows it inherits; HostBridge runs them.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/app/utils/bridge/StaticCall.h"

namespace app::bridge {

class HostBridge;
struct OpRow;

// The arguments of an operation, in its parameter order.
using Args = std::vector<HostValue>;

// What the caller of an operation wants back; fixes how a host's answer is read.
enum class Reading { None, Text, Int, Flag, OptText, List, OptList, Share };

using ArgHook = Args (*)(const Args& args);
// A local answer; `row.data` holds its parameters.
using Local = HostValue (*)(HostBridge& bridge, const OpRow& row, const Args& args);
// Runs before the host call; an answer it gives replaces the call.
using Guard = std::optional<HostValue> (*)(HostBridge& bridge, const Args& args);
// Applied to every answer, a kept one included, before it is kept.
using Adjust = HostValue (*)(HostBridge& bridge, HostValue value);
// A fallback computed when the call fails; `row.fallback` holds its parameter.
using FallbackFn = HostValue (*)(HostBridge& bridge, const OpRow& row);

// How the operation's arguments become the host's.
struct ArgMap {
  enum class Kind { Own, Pick, Fields, Fixed, Hook };
  Kind kind = Kind::Own;
  std::vector<int> order;              // Pick: the operation's arguments at these places
  std::vector<std::string_view> keys;  // Fields: members of the record in the first argument
  Args values;                         // Fixed
  ArgHook hook = nullptr;              // Hook

  Args apply(const Args& args) const;
};

ArgMap pick(std::vector<int> order);
ArgMap fields(std::vector<std::string_view> keys);
ArgMap fixedArgs(Args values);
ArgMap hookArgs(ArgHook hook);

struct OpRow {
  std::string_view op;
  std::string_view method;  // the host's method; empty for a local answer
  std::string_view form;    // JNI signature, or record keys separated by commas
  ArgMap args;

  HostValue fallback;  // what a failed call answers (null: the caller's empty value)
  int fallbackArg = -1;  // or the operation's argument at this place
  FallbackFn fallbackFn = nullptr;
  bool cached = false;
  bool successIsTrue = false;  // the answer is whether the call succeeded
  Adjust adjust = nullptr;
  Guard guard = nullptr;
  std::string_view failLine;  // written when the call fails: to the console, or to `failLog`
  std::string_view failLog;

  Local local = nullptr;
  HostValue data;  // a local row's fixed answer, or its behaviour's parameters
  bool ownAnswer = false;  // answered by the bridge object itself (HostBridge::ownAnswer)

  bool callsHost() const { return !method.empty(); }

  OpRow callingHost(std::string_view hostMethod) const;
  OpRow withArgs(ArgMap map) const;
  OpRow orElse(HostValue value) const;
  OpRow orElseArg(int index) const;
  OpRow orElseBy(FallbackFn fn, HostValue parameter = nullptr) const;
  OpRow cache() const;
  OpRow then(Adjust fn) const;
  OpRow guardedBy(Guard fn) const;
  OpRow answersSuccess() const;
  OpRow reportsFailure(std::string_view line, std::string_view log = {}) const;
};

// A static method of the Android host class, named as the operation.
OpRow jni(std::string_view op, std::string_view signature);
// A class method of the iOS host class, named as the operation, with these record keys.
OpRow keyed(std::string_view op, std::string_view keys);
OpRow fixed(std::string_view op, HostValue value);
OpRow nothing(std::string_view op);
OpRow local(std::string_view op, Local fn, HostValue data = nullptr);
// A local answer that is a behaviour of the bridge class running the profile.
OpRow own(std::string_view op);

enum class HostForm { None, Jni, Keyed };

class Profile {
 public:
  // Own rows name each operation once; the base answers what they do not name.
  Profile(HostForm form, std::vector<OpRow> rows, const Profile* base = nullptr);
  // The index points into the rows, so a profile moves but is not copied.
  Profile(Profile&&) = default;
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  // A twin's profile: the rows `from` has for `shared`, but where `differences` names the
  // operation, plus the rest of `differences`.
  static Profile twin(HostForm form, const Profile& from, const std::vector<std::string_view>& shared,
                      std::vector<OpRow> differences, const Profile* base);

  const OpRow* find(std::string_view op) const;
  const OpRow* findOwn(std::string_view op) const;
  HostForm form() const { return form_; }
  const std::vector<OpRow>& rows() const { return rows_; }
  const Profile* base() const { return base_; }

  // The host methods the own rows call, each once, with its signature or keys.
  const std::vector<JniMethod>& jniMethods() const { return jni_; }
  const std::vector<KeyedMethod>& keyedMethods() const { return keyed_; }

  // Table faults: an operation named twice, one host method with two forms, or a row whose
  // operation `complete` does not know (a misspelt name would silently answer the base's).
  std::vector<std::string> faults(const Profile* complete = nullptr) const;

 private:
  HostForm form_;
  std::vector<OpRow> rows_;
  const Profile* base_;
  std::unordered_map<std::string_view, const OpRow*> index_;
  std::vector<JniMethod> jni_;
  std::vector<KeyedMethod> keyed_;
};

}  // namespace app::bridge
