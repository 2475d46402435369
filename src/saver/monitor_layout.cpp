#include "saver/monitor_layout.h"

#include <algorithm>

namespace vorn::saver {
namespace {

bool IsEmpty(const gfx::Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

std::optional<gfx::Rect> PrimaryMonitor(const std::vector<Monitor>& monitors) {
  const Monitor* flagged = nullptr;
  const Monitor* at_origin = nullptr;
  const Monitor* first = nullptr;
  for (const Monitor& m : monitors) {
    if (IsEmpty(m.area)) continue;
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
  gfx::Rect box;
  bool any = false;
  for (const Monitor& m : monitors) {
    if (IsEmpty(m.area)) continue;
    if (!any) {
      box = m.area;
      any = true;
      continue;
    }
    box.left = std::min(box.left, m.area.left);
    box.top = std::min(box.top, m.area.top);
    box.right = std::max(box.right, m.area.right);
    box.bottom = std::max(box.bottom, m.area.bottom);
  }
  return box;
}

gfx::Rect PrimaryInWindow(const std::vector<Monitor>& monitors, const gfx::Rect& window) {
  const gfx::Rect whole{0, 0, std::max(window.Width(), 0), std::max(window.Height(), 0)};
  const std::optional<gfx::Rect> primary = PrimaryMonitor(monitors);
  if (!primary) return whole;
  const gfx::Rect moved{primary->left - window.left, primary->top - window.top,
                        primary->right - window.left, primary->bottom - window.top};
  const gfx::Rect cut{std::max(moved.left, whole.left), std::max(moved.top, whole.top),
                      std::min(moved.right, whole.right), std::min(moved.bottom, whole.bottom)};
  return IsEmpty(cut) ? whole : cut;
}

}  // namespace vorn::saver
