#include "src/app/utils/LogDump.h"

#include <algorithm>

#include "src/app/utils/LogRedact.h"

namespace app {
namespace {

using Value = nlohmann::ordered_json;

std::string inQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string scalarText(const Value& v) {
  if (v.is_string()) return inQuotes(v.get_ref<const std::string&>());
  // Numbers and literals print as JSON does; texts that are not UTF-8 never reach here.
  return v.dump();
}

struct Member {
  std::string shownKey;
  const Value* value;
  bool secret;
};

// Members in key order: list entries by their (1-based) number, record members by their text.
std::vector<Member> membersOf(const Value& record) {
  std::vector<Member> members;
  if (record.is_array()) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      members.push_back({std::to_string(i + 1), &record[i], false});
    }
    return members;
  }
  std::vector<const std::string*> keys;
  for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(&it.key());
  std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return *a < *b; });
  for (const std::string* key : keys) {
    members.push_back({inQuotes(*key), &record.at(*key), isSecretKey(*key)});
  }
  return members;
}

class Dumper {
 public:
  explicit Dumper(int nesting) : nesting_(nesting) {}

  void emit(const std::string& key, const Value& v, const std::string& prefix, int level,
            std::size_t pad, bool secret) {
    const std::string spaces(pad > key.size() ? pad - key.size() : 0, ' ');
    if (secret) {
      lines_.push_back(prefix + key + spaces + " = " + std::string(kRedactedMark));
    } else if (!v.is_object() && !v.is_array()) {
      lines_.push_back(prefix + key + spaces + " = " + scalarText(v));
    } else if (level > nesting_) {
      lines_.push_back(prefix + key + " = *MAX NESTING*");
    } else {
      lines_.push_back(prefix + key + " = {");
      const std::vector<Member> members = membersOf(v);
      std::size_t width = 0;
      for (const Member& m : members) width = std::max(width, m.shownKey.size());
      const std::string inner = prefix + "    ";
      for (const Member& m : members) emit(m.shownKey, *m.value, inner, level + 1, width, m.secret);
      lines_.push_back(prefix + "}");
    }
  }

  std::vector<std::string> take() { return std::move(lines_); }

 private:
  int nesting_;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> dumpLines(const Value& value, std::string_view description, int nesting) {
  // Values shared by reference cannot occur in a JSON tree, so there is no *REF* case here.
  Dumper dumper(nesting);
  dumper.emit(inQuotes(description), value, "- ", 1, 0, false);
  return dumper.take();
}

}  // namespace app
