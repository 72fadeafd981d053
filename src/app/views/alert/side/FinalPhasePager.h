#pragma once
// The level map's two recycled page backgrounds as numbers: where each stands, which page it
// shows, and how a vertical drag moves and refills them. Page 1 never rises above y 0, the last
// page never sinks below the screen height less the page height, and a background is refilled
// only when the page it has to show changes.
#include <optional>

namespace app::views {

struct FinalPhasePager {
  struct Background {
    float y = 0;
    int page = 1;
  };
  // Which backgrounds the caller must refill with the page they now show.
  struct Refill {
    bool a = false;
    bool b = false;
  };

  static constexpr int kSlotsPerPage = 12;

  float screenHeight = 0;  // H
  float pageHeight = 0;    // h
  int pageCount = 0;       // P
  Background a;            // the first background
  Background b;            // the second

  float halfMargin() const { return (screenHeight - pageHeight) / 2; }  // m

  // Moves by dy (positive moves the pages up).
  Refill drag(float dy);
  // The first background at y 0 showing `page`, the second right above it showing the next.
  Refill placeAt(int page);

  // ceil(levels / 12).
  static int pagesFor(int levels);
  // The page (from 1) and the slot on it (1 to 12) of a level from 1.
  static int pageOf(int level);
  static int slotOf(int level);
  // True when the first background is drawn over the second (the lower one is on top).
  bool aDrawnOverB() const { return a.y <= b.y; }
};

}  // namespace app::views
