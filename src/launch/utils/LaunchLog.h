#pragma once
// The launcher's log. The launcher writes no log in any build, so both calls do nothing; they
// stay at the places a developer would want to look, at no cost.
#include <string_view>

namespace launch {

template <typename... Args>
void print_launch(std::string_view /*format*/, const Args&... /*args*/) {}

template <typename Value>
void dump_launch(const Value& /*value*/, std::string_view /*title*/ = {}) {}

}  // namespace launch
