#pragma once
// Cards by name for the rummy tests: "QH" is the queen of hearts of the first deck, "QH'" the
// one of the second deck, "SJ" and "BJ" the printed jokers (with "'" for the second deck).
#include <sstream>
#include <stdexcept>
#include <string>

#include "src/app/models/chess/rummy/RummyCards.h"

namespace rummy::test {

inline int cardId(const std::string& name) {
  std::string n = name;
  int offset = 0;
  if (!n.empty() && n.back() == '\'') {
    offset = kDeckSize;
    n.pop_back();
  }
  if (n == "SJ") return 53 + offset;
  if (n == "BJ") return 54 + offset;
  const std::string suits = "DCHS";
  const std::size_t suit = suits.find(n.back());
  if (n.size() < 2 || suit == std::string::npos) throw std::invalid_argument("no such card: " + name);
  const std::string rank = n.substr(0, n.size() - 1);
  int point = 0;
  if (rank == "A") point = 1;
  else if (rank == "J") point = 11;
  else if (rank == "Q") point = 12;
  else if (rank == "K") point = 13;
  else point = std::stoi(rank);
  return CardDeck::getOrderCard(static_cast<int>(suit) + 1, point, offset);
}

inline CardIds cards(const std::string& names) {
  std::istringstream in(names);
  CardIds out;
  for (std::string n; in >> n;) out.push_back(cardId(n));
  return out;
}

}  // namespace rummy::test
