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
  // The page the second background shows on the side it now takes; the clamps below judge it
  // by that page, not by the one it showed on the other side of the first.
  int pageB = yb > ya ? a.page + 1 : a.page - 1;
  if (a.page == 1 && ya > 0) {
    ya = 0;
    yb = h;
    pageB = 2;
  } else if (pageB == 1 && yb > 0) {
    yb = 0;
    ya = h;
  }
  if (a.page == P && ya <= H - h) {
    ya = H - h;
    yb = ya - h;
    pageB = P - 1;
  } else if (pageB == P && yb <= H - h) {
    yb = H - h;
    ya = yb - h;
  }
  b.y = yb;
  Refill refill;
  // A background that has left the screen goes to the far side of the other one; it is
  // refilled only when that gives it another page.
  if (ya < m - h || ya > H - m) {
    if (b.page != pageB) {
      b.page = pageB;
      refill.b = true;
    }
    const int page = ya < m - h ? pageB + 1 : pageB - 1;
    refill.a = page != a.page;
    a = {ya < m - h ? yb + h : yb - h, page};
  } else {
    a.y = ya;
    if (b.page != pageB) {
      b.page = pageB;
      refill.b = true;
    }
  }
  return refill;
}

int FinalPhasePager::pagesFor(int levels) { return levels <= 0 ? 0 : (levels + kSlotsPerPage - 1) / kSlotsPerPage; }
int FinalPhasePager::pageOf(int level) { return level <= 0 ? 1 : (level + kSlotsPerPage - 1) / kSlotsPerPage; }
int FinalPhasePager::slotOf(int level) { return level <= 0 ? 1 : level - (pageOf(level) - 1) * kSlotsPerPage; }

}  // namespace app::views
