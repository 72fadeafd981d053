#pragma once
// Static calls into the host app, the way the phone builds reach it: on Android a static method of
// a host class called with a JNI type signature and positional arguments, on iOS a class method
// called with one keyed record. Nothing here talks to a real host; a platform build installs a
// backend, and tests install a recording fake.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::bridge {

using HostValue = nlohmann::ordered_json;

// What a host call gives back: whether it succeeded and, if so, its answer.
struct HostAnswer {
  bool ok = false;
  HostValue value;
};

// ---- Android ----

enum class JniType : char { Int = 'I', Float = 'F', Bool = 'Z', String = 's', Void = 'V' };

struct JniSignature {
  std::vector<JniType> args;
  JniType result = JniType::Void;
};

// "(" argument types ")" result type, with the letters I, F, Z, V and "Ljava/lang/String;".
// None for anything else (V is not an argument type).
std::optional<JniSignature> parseJniSignature(std::string_view signature);

using JniArg = std::variant<std::int32_t, float, bool, std::string>;

JniType jniArgType(const JniArg& arg);

// The conversions of the Android tables: any value to its text; an integer from a number (or a
// text holding one), else 0; a flag from a flag or a number.
std::string toText(const HostValue& value);
std::int32_t toInt(const HostValue& value);
float toFloat(const HostValue& value);
bool toBool(const HostValue& value);
JniArg convertJniArg(JniType type, const HostValue& value);
// The host's answer in the signature's result type (null stays null: "the host gave nothing").
HostValue convertJniResult(JniType type, const HostValue& value);

class AndroidStaticCall {
 public:
  virtual ~AndroidStaticCall() = default;
  virtual HostAnswer callStaticMethod(std::string_view className, std::string_view method,
                                      std::string_view signature,
                                      const std::vector<JniArg>& args) = 0;
};

// ---- iOS ----

using ScriptHandler = std::function<void(std::string_view key, std::string_view line)>;

// A keyed record; the script handler travels beside the values under its own key.
struct KeyedArgs {
  HostValue record = HostValue::object();
  ScriptHandler scriptHandler;
};

class IosStaticCall {
 public:
  virtual ~IosStaticCall() = default;
  virtual HostAnswer callStaticMethod(std::string_view className, std::string_view method,
                                      const KeyedArgs& args) = 0;
};

// ---- Tables of host methods and the callers over them ----

// A host method of the Android class with its signature.
struct JniMethod {
  std::string_view name;       // the host method (the operation's name)
  std::string_view signature;
};

// A host method of the iOS class with its record keys, comma-separated, in parameter order.
struct KeyedMethod {
  std::string_view name;
  std::string_view keys;
};

// Calls the methods of one table on one Android class. Without a backend every call fails.
class JniCaller {
 public:
  JniCaller(std::string_view className, const std::vector<JniMethod>& table)
      : className_(className), table_(table) {}
  void setBackend(AndroidStaticCall* backend) { backend_ = backend; }
  AndroidStaticCall* backend() const { return backend_; }

  // Converts `values` to the signature of the method's row and calls it. A method missing from
  // the table, or a value count that does not match the signature, is a fault of ours: it is
  // logged and answered as a failed call.
  HostAnswer call(std::string_view method, const std::vector<HostValue>& values = {}) const;

  const JniMethod* find(std::string_view method) const;

 private:
  std::string_view className_;
  const std::vector<JniMethod>& table_;
  AndroidStaticCall* backend_ = nullptr;
};

class KeyedCaller {
 public:
  KeyedCaller(std::string_view className, const std::vector<KeyedMethod>& table)
      : className_(className), table_(table) {}
  void setBackend(IosStaticCall* backend) { backend_ = backend; }
  IosStaticCall* backend() const { return backend_; }

  // Puts `values` under the row's keys, in order; a null value is left out of the record.
  HostAnswer call(std::string_view method, const std::vector<HostValue>& values = {},
                  ScriptHandler handler = {}) const;

  const KeyedMethod* find(std::string_view method) const;

 private:
  std::string_view className_;
  const std::vector<KeyedMethod>& table_;
  IosStaticCall* backend_ = nullptr;
};

std::vector<std::string_view> splitKeys(std::string_view keys);

// Parses "2,x,5" into the numbers it holds, in order.
std::vector<int> parseNumberList(std::string_view text);

// The host classes.
inline constexpr std::string_view kAndroidHostClass = "JNI";
inline constexpr std::string_view kIosHostClass = "KVHostBridge";

}  // namespace app::bridge
