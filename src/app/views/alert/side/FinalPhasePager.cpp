#include "src/app/views/alert/side/FinalPhasePager.h"

namespace app::views {

FinalPhasePager::Refill FinalPhasePager::placeAt(int page) {
  Refill refill{a.page != page, b.page != page + 1};
  a = {0, page};
  b = {pageHeight, page + 1};
  return refill;
}

FinalPhasePager::Refill FinalPhasePager::drag(float dy) {
  const float H = screenHeight;
  const float h = pageHeight;
  const float m = halfMargin();
  const int P = pageCount;
  // The first page stops at the bottom edge, the last at the top edge.
  if (a.page == 1 && a.y >= 0 && dy > 0) {
    a.y = 0;
    return {};
  }
  if (b.page == 1 && b.y >= 0 && dy > 0) {
    b.y = 0;
    return {};
  }
  if (a.page == P && a.y <= H - h && dy < 0) {
    a.y = H - h;
    return {};
  }
  if (b.page == P && b.y <= H - h && dy < 0) {
    b.y = H - h;
    return {};
  }
  float ya = a.y + dy;
  float yb = ya > m ? ya - h : ya + h;
  if (a.page == 1 && ya > 0) {
    ya = 0;
    yb = h;
  } else if (b.page == 1 && yb > 0) {
    yb = 0;
    ya = h;
  }
  if (a.page == P && ya <= H - h) {
    ya = H - h;
    yb = ya - h;
  } else if (b.page == P && yb <= H - h) {
    yb = H - h;
    ya = yb - h;
  }
  b.y = yb;
  Refill refill;
  if (ya < m - h) {
    a = {yb + h, b.page + 1};
    refill.a = true;
  } else if (ya > H - m) {
    a = {yb - h, b.page - 1};
    refill.a = true;
  } else {
    a.y = ya;
    const int want = ya < yb ? a.page + 1 : a.page - 1;
    if (b.page != want) {
      b.page = want;
      refill.b = true;
    }
  }
  return refill;
}

int FinalPhasePager::pagesFor(int levels) { return levels <= 0 ? 0 : (levels + kSlotsPerPage - 1) / kSlotsPerPage; }
int FinalPhasePager::pageOf(int level) { return level <= 0 ? 1 : (level + kSlotsPerPage - 1) / kSlotsPerPage; }
int FinalPhasePager::slotOf(int level) { return level <= 0 ? 1 : level - (pageOf(level) - 1) * kSlotsPerPage; }

}  // namespace app::views
