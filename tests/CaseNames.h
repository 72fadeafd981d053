#pragma once
// Names for the cases of a parameterised test, made from what the case prints (its PrintTo), so
// the name CTest and a failure show says which case it is: "up shows more below" becomes
// "UpShowsMoreBelow". A case whose text is not all ASCII also gets its index, as what is dropped
// could be all that tells two cases apart.
#include <gtest/gtest.h>

#include <string>

namespace testcases {

inline std::string identifierOf(const std::string& text, bool* dropped) {
  std::string name;
  bool wordStart = true;
  for (unsigned char ch : text) {
    const bool digit = ch >= '0' && ch <= '9';
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (!digit && !letter) {
      if (ch >= 0x80) *dropped = true;
      wordStart = true;
      continue;
    }
    // "0.5" and "1 0" keep their numbers apart.
    if (wordStart && digit && !name.empty() && name.back() >= '0' && name.back() <= '9') name += '_';
    name += static_cast<char>(wordStart && ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    wordStart = false;
  }
  return name;
}

// For INSTANTIATE_TEST_SUITE_P's last argument.
struct NamedByPrint {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    bool dropped = false;
    std::string name = identifierOf(::testing::PrintToString(info.param), &dropped);
    if (name.empty() || dropped) {
      // Appended piece by piece: GCC 12 at -O3 takes "_" + text for an overlapping copy.
      if (!name.empty()) name += '_';
      name += std::to_string(info.index);
    }
    return name;
  }
};
inline constexpr NamedByPrint namedByPrint{};

}  // namespace testcases
