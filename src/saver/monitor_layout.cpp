/*
 * Works out where the primary monitor lies, on the desktop and within a window. PrimaryInWindow
 * shifts PrimaryMonitor's choice into window coordinates and clips it, falling back to the whole
 * window.
 */
#include "saver/monitor_layout.h"

#include <algorithm>

namespace vorn::saver {
std::optional<gfx::Rect> PrimaryMonitor(const std::vector<Monitor>& monitors) {
  const Monitor* flagged = nullptr;
  const Monitor* at_origin = nullptr;
  const Monitor* first = nullptr;
  for (const Monitor& m : monitors) {
    // Skipped before the flag is looked at, so an empty monitor cannot win even when marked
    // primary.
    if (gfx::Empty(m.area)) continue;
    if (first == nullptr) first = &m;
    if (m.primary && flagged == nullptr) flagged = &m;
    if (m.area.left == 0 && m.area.top == 0 && at_origin == nullptr) at_origin = &m;
  }
  if (flagged != nullptr) return flagged->area;
  if (at_origin != nullptr) return at_origin->area;
  if (first != nullptr) return first->area;
  return std::nullopt;
}

gfx::Rect VirtualScreen(const std::vector<Monitor>& monitors) {
  gfx::Rect box;  // empty: Union passes over it, and over every empty monitor
  for (const Monitor& m : monitors) box = gfx::Union(box, m.area);
  return box;
}

gfx::Rect PrimaryInWindow(const std::vector<Monitor>& monitors, const gfx::Rect& window) {
  const gfx::Rect whole{0, 0, std::max(window.Width(), 0), std::max(window.Height(), 0)};
  const std::optional<gfx::Rect> primary = PrimaryMonitor(monitors);
  if (!primary) return whole;
  // With the window's left edge at -1920, a primary monitor spanning 0 to 1920 moves to 1920 to
  // 3840.
  const gfx::Rect moved{primary->left - window.left, primary->top - window.top,
                        primary->right - window.left, primary->bottom - window.top};
  const gfx::Rect cut = gfx::Intersect(moved, whole);
  return gfx::Empty(cut) ? whole : cut;
}

}  // namespace vorn::saver
