#include "src/app/ex/ValueText.h"

#include "src/app/ex/FunctionsEx.h"
#include "src/app/uikit/richlabel/LabelBuilders.h"

namespace app::ex {

// GCC 12 at -O3 takes the string alternative of a freshly built TextValue for maybe uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TextValue textValueFromJson(const nlohmann::ordered_json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object() || v.is_array()) {
    auto r = std::make_shared<TextRecord>();
    if (v.is_object()) {
      for (const auto& [k, item] : v.items()) r->entries.emplace_back(TextValue(k), textValueFromJson(item));
    } else {
      double i = 1;
      for (const auto& item : v) r->entries.emplace_back(TextValue(i++), textValueFromJson(item));
    }
    return r;
  }
  return std::monostate{};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

std::string quoteText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string standardText(const TextValue& v) {
  if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
  if (std::holds_alternative<double>(v)) return numberText(std::get<double>(v));
  if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
  return "nil";
}

class TextWriter {
 public:
  std::string write(const TextValue& v) {
    if (auto* r = std::get_if<TextRecordPtr>(&v); r && *r) return record(*r, ".", 1);
    return std::holds_alternative<std::string>(v) ? quoteText(std::get<std::string>(v)) : standardText(v);
  }

 private:
  // Paths of the records met so far, unquoted.
  std::map<const TextRecord*, std::string> paths_;

  std::string record(const TextRecordPtr& r, const std::string& path, int depth) {
    if (auto it = paths_.find(r.get()); it != paths_.end()) return quoteText(it->second);
    paths_[r.get()] = path;
    std::string out = "{";
    std::string tabs(static_cast<std::size_t>(depth), '\t');
    for (const auto& [key, value] : r->entries) {
      std::string keyPart;  // the key's piece of a nested path
      std::string keyForm;
      if (auto* kr = std::get_if<TextRecordPtr>(&key); kr && *kr) {
        keyForm = "[" + record(*kr, path, depth + 1) + "]";
        keyPart = paths_[kr->get()];
      } else if (std::holds_alternative<double>(key)) {
        keyPart = numberText(std::get<double>(key));
        keyForm = "[" + keyPart + "]";
      } else if (std::holds_alternative<std::string>(key)) {
        keyPart = std::get<std::string>(key);
        keyForm = "[" + quoteText(keyPart) + "]";
      } else {
        keyPart = standardText(key);
        keyForm = "[" + keyPart + "]";
      }
      std::string valueForm;
      if (auto* vr = std::get_if<TextRecordPtr>(&value); vr && *vr) {
        valueForm = record(*vr, path + keyPart + ".", depth + 1);
      } else if (std::holds_alternative<double>(value) && keyPart == "status" &&
                 std::holds_alternative<std::string>(key)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(std::llround(std::get<double>(value))));
        valueForm = buf;
      } else if (std::holds_alternative<std::string>(value)) {
        valueForm = quoteText(std::get<std::string>(value));
      } else {
        valueForm = standardText(value);
      }
      out += "\n" + tabs + keyForm + " = " + valueForm + ",";
    }
    out += "\n" + std::string(static_cast<std::size_t>(depth - 1), '\t') + "}";
    return out;
  }
};

}  // namespace

std::string valueToText(const TextValue& value) { return TextWriter().write(value); }
std::string valueToText(const nlohmann::ordered_json& value) { return valueToText(textValueFromJson(value)); }

std::optional<engine::Color3B> convertColor(std::optional<std::string_view> text) {
  return uikit::convertColor(text);
}

}  // namespace app::ex
