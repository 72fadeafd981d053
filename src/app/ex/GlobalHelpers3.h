#pragma once
// The last global helpers: list and map builders for data records, the debug dump, a scrolling
// text box and a label that types its text out.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/SourceLocation.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace app::uikit {
class RichLabel;
}

namespace app::ex {

struct TTFLabelParams;

// ---- Records from data ----
// A record class is built from one data entry by its static create(data) when it has one
// (a null answer skips the entry), else by its constructor from the data.
namespace records {
using Data = nlohmann::ordered_json;

template <class R>
concept HasCreate = requires(const Data& d) {
  { static_cast<bool>(R::create(d)) };
};
template <class R>
concept Buildable = HasCreate<R> || std::constructible_from<R, const Data&>;

template <Buildable R>
std::shared_ptr<R> build(const Data& data) {
  if constexpr (HasCreate<R>) {
    auto made = R::create(data);
    if (!made) return nullptr;
    using Made = decltype(made);
    if constexpr (std::is_convertible_v<Made, std::shared_ptr<R>>) {
      return std::shared_ptr<R>(std::move(made));
    } else {
      return std::make_shared<R>(std::move(*made));  // an optional or another value holder
    }
  } else {
    return std::make_shared<R>(data);
  }
}

// The record's own table: toTable() when it has one, else totable() (the data-record base).
template <class R>
Data table(const R& record) {
  if constexpr (requires { record.toTable(); }) {
    return record.toTable();
  } else {
    return record.totable();
  }
}
}  // namespace records

template <class R>
using RecordList = std::vector<std::shared_ptr<R>>;
template <class R>
using RecordMap = std::map<std::string, std::shared_ptr<R>, std::less<>>;

// One record per entry of a non-empty JSON list, in order. None for an empty list and for
// anything that is not a list, so "no records" and "no data" read the same to callers.
template <records::Buildable R>
std::optional<RecordList<R>> newList(const records::Data& list) {
  if (!list.is_array() || list.empty()) return std::nullopt;
  RecordList<R> out;
  out.reserve(list.size());
  for (const auto& entry : list) {
    if (auto record = records::build<R>(entry)) out.push_back(std::move(record));
  }
  return out;
}

// One record per key of a JSON map. Unlike newList, an empty map gives an empty map; none for
// anything that is not a map.
template <records::Buildable R>
std::optional<RecordMap<R>> newMap(const records::Data& map) {
  if (!map.is_object()) return std::nullopt;
  RecordMap<R> out;
  for (const auto& [key, entry] : map.items()) {
    if (auto record = records::build<R>(entry)) out.emplace(key, std::move(record));
  }
  return out;
}

// Each record's table in a JSON list (null entries skipped); null for no list.
template <class P>
records::Data newTableList(const std::vector<P>& list) {
  auto out = records::Data::array();
  for (const auto& record : list) {
    if (record) out.push_back(records::table(*record));
  }
  return out;
}
template <class P>
records::Data newTableList(const std::optional<std::vector<P>>& list) {
  return list ? newTableList(*list) : records::Data();
}

// Each record's table under its key in a JSON map (null entries skipped); null for no map.
template <class P, class Less>
records::Data newTableMap(const std::map<std::string, P, Less>& map) {
  auto out = records::Data::object();
  for (const auto& [key, record] : map) {
    if (record) out[key] = records::table(*record);
  }
  return out;
}
template <class P, class Less>
records::Data newTableMap(const std::optional<std::map<std::string, P, Less>>& map) {
  return map ? newTableMap(*map) : records::Data();
}

// ---- Debug dump ----
// The log's dump of the value when the debug level is not 0 (release builds have 0, so there
// it does nothing).
void dump_debug(const nlohmann::ordered_json& value, std::string_view description = "<var>",
                int nesting = 3, const engine::SourceLocation& where = engine::SourceLocation::current());
// The same with the level given, for callers that carry their own.
void dumpDebugAtLevel(int debugLevel, const nlohmann::ordered_json& value,
                      std::string_view description = "<var>", int nesting = 3,
                      const engine::SourceLocation& where = engine::SourceLocation::current());

// ---- Scrolling text ----
// A box of a fixed size showing a label at its top left, scrolling vertically once the label
// is taller than the box. The label may be a plain or a rich label.
class ScrollText : public engine::Node {
 public:
  using TextSetter = std::function<void(engine::Node& label, const std::string& text)>;

  ScrollText(engine::Size size, std::shared_ptr<engine::Node> label, TextSetter setter);
  const char* getClassName() const override { return "ScrollText"; }

  // Sets the label's text, then refits the scroll area.
  void setString(const std::string& text);
  // The scroll area is the label's size while the label is taller than the box, else the box;
  // the label's top sits at the area's top.
  void resetInnerSize();

  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }
  engine::Node* getLabel() const { return label_.get(); }

 private:
  std::shared_ptr<engine::ui::ScrollView> scroll_;
  std::shared_ptr<engine::Node> label_;
  TextSetter setter_;
};

std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<engine::Label> label);
std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<uikit::RichLabel> label);

// ---- Typed-out label ----
// Types a label's text out one character every kStepTime seconds. It lives on the label as a
// hidden child (so it goes when the label goes) and drives the label's own actions: stopping
// the label's actions stops the typing.
class SplitLabel : public engine::Node {
 public:
  static constexpr float kStepTime = 0.06f;
  static constexpr std::string_view kChildName = "splitLabel";

  SplitLabel() { setVisible(false); }
  const char* getClassName() const override { return "SplitLabel"; }

  // The typer of a label made by createSplitLabel, or null.
  static SplitLabel* of(const engine::Label& label);

  // Remembers the text and `done`, measures the full text and starts typing from one character.
  void setShowString(std::string text, std::function<void()> done = {});
  // Shows the characters typed so far and schedules the next; calls `done` at the end.
  void startShowString();
  // Shows the whole text at once and calls `done`.
  void skipAction();
  // The height of the full text, as measured by setShowString.
  float getHeight() const { return height_; }
  int shownCount() const { return shown_; }
  int characterCount() const { return static_cast<int>(chars_.size()); }

 private:
  engine::Label* label() const;
  void finish();

  std::vector<std::string> chars_;
  std::string text_;
  std::function<void()> done_;
  float height_ = 0;
  int shown_ = 0;
};

// The label (a new game label of `params` when none is given; null when neither is) with a
// typer attached; with a text the typing starts at once.
std::shared_ptr<engine::Label> createSplitLabel(std::shared_ptr<engine::Label> label,
                                                const TTFLabelParams* params = nullptr,
                                                std::optional<std::string> text = std::nullopt);

}  // namespace app::ex
