/*
 * Carries calls to a static host method in two forms, by position with a JNI signature or by named
 * keys, and converts loosely typed values on the way. Each caller finds the method in its table,
 * checks the number of values against the row and only then turns to its backend. A bad row, a
 * missing backend and a failed call all end in an answer that isn't ok. The conversions don't
 * report errors: unusable input becomes 0, false or an empty text.
 */
#include "src/app/utils/bridge/StaticCall.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "src/app/utils/bridge/HostLine.h"

namespace app::bridge {

namespace {
constexpr std::string_view kJniString = "Ljava/lang/String;";
}

// Reads one type after another and gives up at the first it doesn't know. "(ILjava/lang/String;)V"
// gives the arguments Int and String and the result Void.
std::optional<JniSignature> parseJniSignature(std::string_view s) {
  // The shortest complete signature is "()V", three characters.
  if (s.size() < 3 || s.front() != '(') return std::nullopt;
  JniSignature out;
  std::size_t i = 1;
  auto readType = [&](bool isResult) -> std::optional<JniType> {
    if (i >= s.size()) return std::nullopt;
    char c = s[i];
    switch (c) {
      case 'I': ++i; return JniType::Int;
      case 'F': ++i; return JniType::Float;
      case 'Z': ++i; return JniType::Bool;
      case 'V':
        // Void may stand only after the closing bracket.
        if (!isResult) return std::nullopt;
        ++i;
        return JniType::Void;
      case 'L':
        if (s.substr(i, kJniString.size()) != kJniString) return std::nullopt;
        i += kJniString.size();
        return JniType::String;
      default: return std::nullopt;
    }
  };
  while (i < s.size() && s[i] != ')') {
    auto t = readType(false);
    if (!t) return std::nullopt;
    out.args.push_back(*t);
  }
  // The arguments ran to the end without a closing bracket.
  if (i >= s.size()) return std::nullopt;
  ++i;  // ')'
  auto r = readType(true);
  // Anything left after the result type makes the signature invalid.
  if (!r || i != s.size()) return std::nullopt;
  out.result = *r;
  return out;
}

JniType jniArgType(const JniArg& arg) {
  // The numbers follow the order of JniArg's alternatives, so a change to that order has to be
  // made here too.
  switch (arg.index()) {
    case 0: return JniType::Int;
    case 1: return JniType::Float;
    case 2: return JniType::Bool;
    default: return JniType::String;
  }
}

std::string toText(const HostValue& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Writes a whole double without a fraction, 5.0 as "5", where dump would give "5.0". The bound
    // keeps the cast in range.
    if (std::trunc(d) == d && std::fabs(d) < 9e15) return std::to_string(static_cast<long long>(d));
  }
  return v.dump();
}

std::int32_t toInt(const HostValue& v) {
  double d = 0;
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    // A number outside 32 bits becomes 0 and isn't clamped: 3000000000 gives 0.
    if (n > std::numeric_limits<std::int32_t>::max() || n < std::numeric_limits<std::int32_t>::min())
      return 0;
    return static_cast<std::int32_t>(n);
  }
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    // A numeric text may have a fraction, which the last cast cuts off towards zero: "3.9" gives 3
    // and "-3.9" gives -3.
    auto n = parseNumber(v.get<std::string>());
    if (!n) return 0;
    d = *n;
  } else {
    return 0;
  }
  // Has to come before the cast, since casting a double that doesn't fit is undefined behaviour.
  if (!std::isfinite(d) || d > std::numeric_limits<std::int32_t>::max() ||
      d < std::numeric_limits<std::int32_t>::min())
    return 0;
  return static_cast<std::int32_t>(d);
}

float toFloat(const HostValue& v) {
  if (v.is_number()) return v.get<float>();
  if (v.is_string()) {
    auto n = parseNumber(v.get<std::string>());
    return n ? static_cast<float>(*n) : 0.0f;
  }
  return 0.0f;
}

// Texts don't count, so even "true" and "1" give false.
bool toBool(const HostValue& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  return false;
}

JniArg convertJniArg(JniType type, const HostValue& v) {
  switch (type) {
    case JniType::Int: return toInt(v);
    case JniType::Float: return toFloat(v);
    case JniType::Bool: return toBool(v);
    default: return toText(v);
  }
}

HostValue convertJniResult(JniType type, const HostValue& v) {
  // Null is kept as null and not made "" or 0, so that the bridge can still tell a missing text
  // from an empty one.
  if (v.is_null()) return nullptr;
  switch (type) {
    case JniType::Int: return toInt(v);
    case JniType::Float: return toFloat(v);
    case JniType::Bool: return toBool(v);
    case JniType::String: return toText(v);
    case JniType::Void: return nullptr;
  }
  return nullptr;
}

const JniMethod* JniCaller::find(std::string_view method) const {
  for (const auto& row : table_) {
    if (row.name == method) return &row;
  }
  return nullptr;
}

HostAnswer JniCaller::call(std::string_view method, const std::vector<HostValue>& values) const {
  const JniMethod* row = find(method);
  auto sig = row ? parseJniSignature(row->signature) : std::nullopt;
  // Checked before the backend, so a wrong row or argument count is logged even when no backend is
  // set.
  if (!sig || sig->args.size() != values.size()) {
    engine::log(engine::LogLevel::Error, "BRIDGE",
                "no usable host method row for " + std::string(method));
    return {};
  }
  if (!backend_) return {};
  std::vector<JniArg> args;
  args.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) args.push_back(convertJniArg(sig->args[i], values[i]));
  HostAnswer answer = backend_->callStaticMethod(className_, row->name, row->signature, args);
  // Drops whatever value came with a failure, so callers see one form of failed answer.
  if (!answer.ok) return {};
  answer.value = convertJniResult(sig->result, answer.value);
  return answer;
}

std::vector<std::string_view> splitKeys(std::string_view keys) {
  // splitFields would make one empty field of an empty text, and a method without keys would then
  // expect one value.
  if (keys.empty()) return {};
  return splitFields(keys, ",");
}

const KeyedMethod* KeyedCaller::find(std::string_view method) const {
  for (const auto& row : table_) {
    if (row.name == method) return &row;
  }
  return nullptr;
}

HostAnswer KeyedCaller::call(std::string_view method, const std::vector<HostValue>& values,
                             ScriptHandler handler) const {
  const KeyedMethod* row = find(method);
  auto keys = row ? splitKeys(row->keys) : std::vector<std::string_view>{};
  // The script handler is not a value, so its key is in the row but not in `values`.
  std::size_t expected = keys.size() - (handler ? 1 : 0);
  // With a handler and no keys, the subtraction above wraps around; testing keys.empty() catches
  // that case.
  if (!row || (handler && keys.empty()) || expected != values.size()) {
    engine::log(engine::LogLevel::Error, "BRIDGE",
                "no usable host method row for " + std::string(method));
    return {};
  }
  if (!backend_) return {};
  KeyedArgs args;
  std::size_t v = 0;
  for (auto key : keys) {
    // The count check has already taken one key off for the handler, so a row called with one must
    // list "scriptHandler" for keys and values to stay in step.
    if (handler && key == "scriptHandler") continue;
    // A null value leaves its key out of the record, but v still moves on: keys "a,b" with values
    // null and 5 send only b, as 5.
    if (!values[v].is_null()) args.record[std::string(key)] = values[v];
    ++v;
  }
  args.scriptHandler = std::move(handler);
  HostAnswer answer = backend_->callStaticMethod(className_, row->name, args);
  // The value goes back as the host gave it; HostBridge's read does the converting, as a keyed row
  // names no result type.
  if (!answer.ok) return {};
  return answer;
}

std::vector<int> parseNumberList(std::string_view text) {
  std::vector<int> out;
  if (text.empty()) return out;
  for (auto part : splitFields(text, ",")) {
    // Parts that aren't whole numbers or don't fit an int are skipped, so the list can be shorter
    // than the text: "1,x,3" gives 1 and 3.
    auto n = parseInt(part);
    if (n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
      out.push_back(static_cast<int>(*n));
  }
  return out;
}

}  // namespace app::bridge
