/*
 * Builds the rows of the operation tables and indexes them into profiles. A row starts from a
 * factory such as jni or fixed, is refined by chained calls that each return a changed copy, and
 * is then handed to a Profile, which maps operations to rows and gathers the host methods they
 * call. A lookup tries the profile's own rows first and then walks down the bases. Names,
 * signatures and keys are held as views and the base as a plain pointer, so the text and the base
 * must outlive the profile.
 */
#include "src/app/utils/bridge/BridgeTable.h"

#include <algorithm>
#include <set>
#include <utility>

namespace app::bridge {

Args ArgMap::apply(const Args& args) const {
  switch (kind) {
    case Kind::Own: return args;
    case Kind::Pick: {
      Args out;
      // A place outside the arguments yields null rather than being dropped, so later arguments
      // keep their position: order {2, 0, 5} over [a, b, c] gives [c, a, null].
      for (int i : order) out.push_back(i >= 0 && i < static_cast<int>(args.size()) ? args[i] : nullptr);
      return out;
    }
    case Kind::Fields: {
      Args out;
      // With no first argument, or one that is not an object, each key below yields null, so the
      // host still receives as many arguments as there are keys.
      const HostValue* record = !args.empty() && args[0].is_object() ? &args[0] : nullptr;
      for (auto key : keys) {
        auto it = record ? record->find(std::string(key)) : HostValue::const_iterator{};
        out.push_back(record && it != record->end() ? *it : HostValue());
      }
      return out;
    }
    case Kind::Fixed: return values;
    case Kind::Hook: return hook ? hook(args) : Args{};
  }
  return args;
}

ArgMap pick(std::vector<int> order) {
  ArgMap m;
  m.kind = ArgMap::Kind::Pick;
  m.order = std::move(order);
  return m;
}

ArgMap fields(std::vector<std::string_view> keys) {
  ArgMap m;
  m.kind = ArgMap::Kind::Fields;
  m.keys = std::move(keys);
  return m;
}

ArgMap fixedArgs(Args values) {
  ArgMap m;
  m.kind = ArgMap::Kind::Fixed;
  m.values = std::move(values);
  return m;
}

ArgMap hookArgs(ArgHook hook) {
  ArgMap m;
  m.kind = ArgMap::Kind::Hook;
  m.hook = hook;
  return m;
}

OpRow OpRow::callingHost(std::string_view hostMethod) const {
  OpRow r = *this;
  r.method = hostMethod;
  return r;
}

OpRow OpRow::withArgs(ArgMap map) const {
  OpRow r = *this;
  r.args = std::move(map);
  return r;
}

OpRow OpRow::orElse(HostValue value) const {
  OpRow r = *this;
  r.fallback = std::move(value);
  return r;
}

OpRow OpRow::orElseArg(int index) const {
  OpRow r = *this;
  r.fallbackArg = index;
  return r;
}

// The parameter shares the `fallback` field with orElse, so whichever of the two is chained last
// decides its value.
OpRow OpRow::orElseBy(FallbackFn fn, HostValue parameter) const {
  OpRow r = *this;
  r.fallbackFn = fn;
  r.fallback = std::move(parameter);
  return r;
}

OpRow OpRow::cache() const {
  OpRow r = *this;
  r.cached = true;
  return r;
}

OpRow OpRow::then(Adjust fn) const {
  OpRow r = *this;
  r.adjust = fn;
  return r;
}

OpRow OpRow::guardedBy(Guard fn) const {
  OpRow r = *this;
  r.guard = fn;
  return r;
}

OpRow OpRow::answersSuccess() const {
  OpRow r = *this;
  r.successIsTrue = true;
  return r;
}

OpRow OpRow::reportsFailure(std::string_view line, std::string_view log) const {
  OpRow r = *this;
  r.failLine = line;
  r.failLog = log;
  return r;
}

namespace {
// The host's method has the operation's name.
OpRow hostRow(std::string_view op, std::string_view form) {
  OpRow r;
  r.op = op;
  r.method = op;
  r.form = form;
  return r;
}
}  // namespace

OpRow jni(std::string_view op, std::string_view signature) { return hostRow(op, signature); }
OpRow keyed(std::string_view op, std::string_view keys) { return hostRow(op, keys); }

// The method stays empty, which is what makes callsHost() false; local, own and nothing build on
// this and are local answers for the same reason.
OpRow fixed(std::string_view op, HostValue value) {
  OpRow r;
  r.op = op;
  r.data = std::move(value);
  return r;
}

OpRow nothing(std::string_view op) { return fixed(op, nullptr); }

OpRow local(std::string_view op, Local fn, HostValue data) {
  OpRow r = fixed(op, std::move(data));
  r.local = fn;
  return r;
}

OpRow own(std::string_view op) {
  OpRow r = nothing(op);
  r.ownAnswer = true;
  return r;
}

// The index stores addresses of elements in rows_, so rows_ must be filled before the loop and
// never grow or shrink afterwards. Moving a profile keeps those addresses valid because a moved
// vector hands over its storage.
Profile::Profile(HostForm form, std::vector<OpRow> rows, const Profile* base)
    : form_(form), rows_(std::move(rows)), base_(base) {
  for (const auto& row : rows_) {
    // emplace keeps the existing entry, so when an operation is named twice the first row answers.
    index_.emplace(row.op, &row);
    if (!row.callsHost()) continue;
    if (form_ == HostForm::Jni) {
      auto same = [&](const JniMethod& m) { return m.name == row.method; };
      // Several operations may call one host method; it is listed once, with the form of the first
      // row that names it.
      if (std::none_of(jni_.begin(), jni_.end(), same)) jni_.push_back({row.method, row.form});
    } else if (form_ == HostForm::Keyed) {
      auto same = [&](const KeyedMethod& m) { return m.name == row.method; };
      if (std::none_of(keyed_.begin(), keyed_.end(), same)) keyed_.push_back({row.method, row.form});
    }
  }
}

// With `shared` {a, b} and `differences` {b, c}, the result holds a copied from `from`, then b and
// c from `differences`. A shared operation that `from` only inherits is left out, and `base`
// answers it if it can.
Profile Profile::twin(HostForm form, const Profile& from, const std::vector<std::string_view>& shared,
                      std::vector<OpRow> differences, const Profile* base) {
  std::vector<OpRow> rows;
  for (auto op : shared) {
    auto differs = [&](const OpRow& r) { return r.op == op; };
    // Copying this row as well would put it ahead of its replacement, and the index would keep the
    // copied one.
    if (std::any_of(differences.begin(), differences.end(), differs)) continue;
    if (const OpRow* row = from.findOwn(op)) rows.push_back(*row);
  }
  for (auto& row : differences) rows.push_back(std::move(row));
  return Profile(form, std::move(rows), base);
}

const OpRow* Profile::findOwn(std::string_view op) const {
  auto it = index_.find(op);
  return it == index_.end() ? nullptr : it->second;
}

// A row made by nothing() still counts as found and hides the base's row; a null pointer means
// that no profile in the chain names the operation.
const OpRow* Profile::find(std::string_view op) const {
  if (const OpRow* row = findOwn(op)) return row;
  return base_ ? base_->find(op) : nullptr;
}

// Compares rows pairwise and reports instead of throwing. Two rows calling one method with
// different forms give two messages, one from each side; the break limits each row to a single
// one.
std::vector<std::string> Profile::faults(const Profile* complete) const {
  std::vector<std::string> out;
  std::set<std::string_view> seen;
  for (const auto& row : rows_) {
    if (!seen.insert(row.op).second) out.push_back("operation named twice: " + std::string(row.op));
    if (complete && !complete->find(row.op)) out.push_back("unknown operation: " + std::string(row.op));
    if (!row.callsHost()) continue;
    for (const auto& other : rows_) {
      if (other.callsHost() && other.method == row.method && other.form != row.form) {
        out.push_back("host method with two forms: " + std::string(row.method));
        break;
      }
    }
  }
  return out;
}

}  // namespace app::bridge
