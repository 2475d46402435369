/*
 * Moves pixels between 32-bit bitmaps in memory and GDI device contexts, and asks the system how
 * the monitors lie. DcTarget passes each call straight to its device context. ZoomedDcTarget draws
 * on a playfield-sized picture first and then stretches the whole picture onto the device. Screen
 * capture runs the other way, through a DIB section that ReadDc copies out.
 */
#include "gdi.h"

#include "scene/playfield.h"

namespace vorn::win32 {
namespace {

// At 32 bits a pixel a row is exactly width * 4 bytes, so rows need no padding and a pixel array
// can be used as it stands. The image size may stay zero for BI_RGB.
BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

void DrawBitmap(HDC dc, int x, int y, const gfx::Bitmap& bitmap) {
  if (bitmap.empty()) return;
  const BITMAPINFO info = TopDownInfo(bitmap.width(), bitmap.height());
  SetDIBitsToDevice(dc, x, y, bitmap.width(), bitmap.height(), 0, 0, 0, bitmap.height(),
                    bitmap.Pixels().data(), &info, DIB_RGB_COLORS);
}

void DrawBitmapScaled(HDC dc, const gfx::Rect& to, const gfx::Bitmap& bitmap, bool smooth) {
  if (bitmap.empty() || to.Width() <= 0 || to.Height() <= 0) return;
  const BITMAPINFO info = TopDownInfo(bitmap.width(), bitmap.height());
  const int old_mode = SetStretchBltMode(dc, smooth ? HALFTONE : COLORONCOLOR);
  // HALFTONE wants the brush origin set again after the mode is chosen.
  POINT old_origin{};
  if (smooth) SetBrushOrgEx(dc, 0, 0, &old_origin);
  StretchDIBits(dc, to.left, to.top, to.Width(), to.Height(), 0, 0, bitmap.width(), bitmap.height(),
                bitmap.Pixels().data(), &info, DIB_RGB_COLORS, SRCCOPY);
  if (smooth) SetBrushOrgEx(dc, old_origin.x, old_origin.y, nullptr);
  // Zero means that setting the mode failed, so there is no earlier mode to put back.
  if (old_mode != 0) SetStretchBltMode(dc, old_mode);
}

void DcTarget::FillRect(const gfx::Rect& r, gfx::Color c) {
  // COLORREF keeps red in the low byte, so the channels are passed one by one: red 255, green 128,
  // blue 0 becomes 0x000080FF.
  HBRUSH brush = CreateSolidBrush(RGB(gfx::Red(c), gfx::Green(c), gfx::Blue(c)));
  const RECT rect{r.left, r.top, r.right, r.bottom};
  ::FillRect(dc_, &rect, brush);
  DeleteObject(brush);
}

void DcTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  DrawBitmap(dc_, x, y, src);
}

// The canvas is built on the picture, so picture_ has to stay declared before canvas_: members are
// initialised in declaration order.
ZoomedDcTarget::ZoomedDcTarget(HDC dc, const gfx::Rect& client, const saver::ZoomLayout& layout)
    : dc_(dc),
      client_(client),
      layout_(layout),
      picture_(scene::kFieldWidth, scene::kFieldHeight),
      canvas_(picture_) {}

void ZoomedDcTarget::FillRect(const gfx::Rect& r, gfx::Color c) {
  canvas_.FillRect(r, c);
  // Cleared once, and before Show: black painted after it would cover the stretched picture.
  if (!window_cleared_) {
    const RECT all{client_.left, client_.top, client_.right, client_.bottom};
    ::FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    window_cleared_ = true;
  }
  Show();
}

void ZoomedDcTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  canvas_.Draw(x, y, src);
  Show();
}

// Stretches the whole picture even when only a small part changed, so each fill or draw costs one
// full stretch.
void ZoomedDcTarget::Show() {
  DrawBitmapScaled(dc_, layout_.dest, picture_, layout_.smooth);
}

std::int32_t ScreenDesktop::ScreenWidth() const {
  return playfield_size_ ? scene::kFieldWidth : GetSystemMetrics(SM_CXSCREEN);
}
std::int32_t ScreenDesktop::ScreenHeight() const {
  return playfield_size_ ? scene::kFieldHeight : GetSystemMetrics(SM_CYSCREEN);
}

gfx::Rect ScreenDesktop::PrimaryArea() const {
  return area_ ? *area_ : gfx::Rect{0, 0, ScreenWidth(), ScreenHeight()};
}

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<saver::Monitor>*>(list)->push_back(
        {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  // TRUE keeps the enumeration going, so a monitor that gives no information is left out without
  // losing the rest.
  return TRUE;
}

}  // namespace

std::vector<saver::Monitor> ListMonitors() {
  std::vector<saver::Monitor> monitors;
  // The enumeration ends before this call returns, so the callback may safely be handed a pointer
  // to the local list.
  EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

gfx::Rect VirtualScreenRect() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0) {
    // A system without the virtual-screen metrics: the primary screen alone.
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // Left and top are negative when a monitor lies left of or above the primary one: left -1920
  // with width 3840 gives right 1920.
  return {left, top, left + width, top + height};
}

gfx::Bitmap ReadDc(HDC dc, int x, int y, int width, int height) {
  if (dc == nullptr || width <= 0 || height <= 0) return {};
  const BITMAPINFO info = TopDownInfo(width, height);
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  gfx::Bitmap result;
  if (memory != nullptr && section != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(memory, section);
    if (BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY | CAPTUREBLT)) {
      // GDI may still hold the copy in its batch; the flush completes it before the pixels are
      // read directly from memory.
      GdiFlush();
      result = gfx::Bitmap(width, height);
      const auto* source = static_cast<const std::uint32_t*>(bits);
      auto pixels = result.Pixels();
      // Clears the top byte, which carries no colour: 0xFF123456 becomes 0x00123456.
      for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0xFFFFFFu;
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
  }
  if (section != nullptr) DeleteObject(section);
  if (memory != nullptr) DeleteDC(memory);
  return result;
}

gfx::Bitmap GdiScreenCapture::CaptureScreen() {
  // The screen's device context spans the virtual screen with the primary monitor's corner
  // at (0, 0): this reads the primary monitor alone, the screen the game believes in.
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return {};
  gfx::Bitmap shot =
      ReadDc(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  ReleaseDC(nullptr, screen);
  return shot;
}

}  // namespace vorn::win32
