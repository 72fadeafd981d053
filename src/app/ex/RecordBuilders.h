#pragma once
// List and map builders for data records.
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::ex {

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

}  // namespace app::ex
