#include "config_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser.h"
#include "dpi.h"
#include "gdi.h"
#include "gfx/canvas.h"
#include "picture_chooser.h"
#include "picture_files.h"
#include "registry_settings.h"
#include "saver/config_dialog_content.h"
#include "saver/config_dialog_state.h"
#include "scene/assets.h"

namespace vorn::win32 {
namespace {

constexpr std::array<const char*, kChoiceCount> kChoiceNames = {"Black", "Windows", "Pictures",
                                                                "Default"};

// Sizes and places below are pixels at 96 DPI; AddControl scales them for the dialog's DPI.
constexpr int kClientWidth = 306;
constexpr int kClientHeight = 355;
constexpr int kSpeedBarHeight = 28;
// The row of the background choices inside their group box: its margins and height.
constexpr int kChoiceRowInset = 6;
constexpr int kChoiceRowTop = 13;
constexpr int kChoiceHeight = 17;
constexpr char kPanelClass[] = "VornPreviewPanel";

class ConfigDialog {
 public:
  explicit ConfigDialog(HWND owner) : owner_(owner), state_(pictures_) {}
  ~ConfigDialog() { DropFonts(); }

  void Run();

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);

  void FormCreate();
  // The fonts and the window's size for dpi_.
  void MakeFonts();
  void DropFonts();
  void SizeWindow(const RECT* suggested);
  // WM_DPICHANGED: the dialog moved to a monitor of another DPI (or the DPI changed).
  void DpiChanged(UINT dpi, const RECT& suggested);
  int Scaled(int length) const { return ScaleToDpi(length, dpi_); }
  // Makes a child control at (x, y, width, height) in 96-DPI pixels, placed for dpi_ and
  // remembered, so a DPI change can place it again.
  HWND AddControl(const char* window_class, const char* text, DWORD style, int x, int y, int width,
                  int height, int id, std::vector<HWND>* page);
  // Gives a control made by AddControl a new place in 96-DPI pixels and puts it there.
  void MoveControl(HWND control, const RECT& design);
  // The background choices side by side in their row, each as wide as it asks for in the
  // current font and DPI, measured and laid out in 96-DPI pixels.
  void LayOutChoices();
  void ShowPage(int page);
  void ShowState();
  void RadioGroup1Click(int index);
  void Button3Click();
  void butOKClick();
  void FormClose();
  void PaintBoxPaint(HDC dc, int width, int height);
  void DrawBanner(const DRAWITEMSTRUCT& item);

  HWND owner_;
  HWND dialog_ = nullptr;
  HWND page_control_ = nullptr;
  HWND speed_bar_ = nullptr;
  HWND sound_ = nullptr;
  HWND choose_ = nullptr;
  HWND panel_ = nullptr;
  HWND zoom_ = nullptr;
  std::array<HWND, kChoiceCount> choices_{};
  std::array<std::vector<HWND>, 2> pages_;
  HFONT font_ = nullptr;
  HFONT small_font_ = nullptr;
  UINT dpi_ = kDesignDpi;
  struct Placed {
    HWND control;
    RECT design;  // at 96 DPI
  };
  std::vector<Placed> placed_;
  RECT choice_row_{};  // where the background choices go, at 96 DPI

  WindowsPictureFiles pictures_;
  saver::ConfigDialogState state_;
  GdiScreenCapture screen_;
  gfx::Bitmap builtin_background_;  // for the "Default" preview; empty if it cannot be decoded
  gfx::Bitmap banner_;
  bool closing_ = false;
};

// A dialog template with no controls: the frame, the caption and the font; the controls are
// made in pixels when the dialog is created.
std::vector<WORD> DialogTemplate() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  header->cdit = 0;
  header->cx = 200;
  header->cy = 200;
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard dialog class
  for (const char* c = saver::kConfigCaption; *c != '\0'; ++c)
    words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  words.push_back(8);  // point size of the template's font (the controls get Arial below)
  for (const char* c = "MS Shell Dlg"; *c != '\0'; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

// The width each background choice needs, in pixels at `dpi`: what the button itself asks
// for (its circle, which grows with the DPI, the gap and the caption) and a space after the
// caption, or, where it cannot tell, an estimate from the caption in the dialog's font.
std::array<int, kChoiceCount> ChoiceWidths(const std::array<HWND, kChoiceCount>& choices,
                                           HFONT font, UINT dpi) {
  std::array<int, kChoiceCount> widths{};
  HDC dc = GetDC(choices[0]);
  HGDIOBJ old_font = SelectObject(dc, font);
  SIZE space{};
  GetTextExtentPoint32A(dc, " ", 1, &space);
  for (int i = 0; i < kChoiceCount; ++i) {
    SIZE ideal{};
    if (SendMessageA(choices[i], BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) &&
        ideal.cx > 0) {
      widths[i] = ideal.cx + space.cx;
    } else {
      SIZE text{};
      GetTextExtentPoint32A(dc, kChoiceNames[i], static_cast<int>(std::strlen(kChoiceNames[i])),
                            &text);
      widths[i] = ScaleToDpi(GetSystemMetrics(SM_CXMENUCHECK), dpi) + 2 * space.cx + text.cx + 2;
    }
  }
  SelectObject(dc, old_font);
  ReleaseDC(choices[0], dc);
  return widths;
}

void ConfigDialog::Run() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSA panel_class{};
  panel_class.lpfnWndProc = &ConfigDialog::PanelProc;
  panel_class.hInstance = GetModuleHandleA(nullptr);
  panel_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  panel_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  panel_class.lpszClassName = kPanelClass;
  RegisterClassA(&panel_class);

  std::vector<WORD> words = DialogTemplate();
  DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(words.data()),
                          owner_, &ConfigDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  if (owner_ != nullptr) {
    EnableWindow(owner_, TRUE);
    SetForegroundWindow(owner_);
  }
}

HWND ConfigDialog::AddControl(const char* window_class, const char* text, DWORD style, int x, int y,
                              int width, int height, int id, std::vector<HWND>* page) {
  HWND control = CreateWindowExA(0, window_class, text, WS_CHILD | WS_VISIBLE | style, Scaled(x),
                                 Scaled(y), Scaled(width), Scaled(height), dialog_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (page != nullptr) page->push_back(control);
  if (control != nullptr) placed_.push_back({control, {x, y, x + width, y + height}});
  return control;
}

void ConfigDialog::MoveControl(HWND control, const RECT& design) {
  for (Placed& p : placed_) {
    if (p.control != control) continue;
    p.design = design;
    SetWindowPos(control, nullptr, Scaled(design.left), Scaled(design.top),
                 Scaled(design.right - design.left), Scaled(design.bottom - design.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ConfigDialog::LayOutChoices() {
  // The widths come in real pixels; rounded up to 96-DPI ones, a caption never loses a
  // pixel when the placement scales them back.
  std::array<int, kChoiceCount> needed = ChoiceWidths(choices_, font_, dpi_);
  const int dpi = static_cast<int>(dpi_);
  for (int& width : needed) width = (width * kDesignDpi + dpi - 1) / dpi;
  const std::vector<saver::RowItem> row =
      saver::LayOutRow(needed, choice_row_.right - choice_row_.left, saver::kMinChoiceGap);
  for (int i = 0; i < kChoiceCount; ++i) {
    const int left = choice_row_.left + row[i].left;
    MoveControl(choices_[i], {left, choice_row_.top, left + row[i].width, choice_row_.bottom});
  }
}

void ConfigDialog::MakeFonts() {
  DropFonts();
  font_ = CreateFontA(-Scaled(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, "Arial");
  small_font_ = CreateFontA(-Scaled(10), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, "Arial");
}

void ConfigDialog::DropFonts() {
  if (font_ != nullptr) DeleteObject(font_);
  if (small_font_ != nullptr) DeleteObject(small_font_);
  font_ = nullptr;
  small_font_ = nullptr;
}

void ConfigDialog::SizeWindow(const RECT* suggested) {
  // Client area 306 x 355 at 96 DPI; centred on the screen, or where the system suggests.
  RECT frame{0, 0, Scaled(kClientWidth), Scaled(kClientHeight)};
  AdjustWindowRectForDpi(frame, static_cast<DWORD>(GetWindowLongPtrA(dialog_, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongPtrA(dialog_, GWL_EXSTYLE)), dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int x =
      suggested != nullptr ? suggested->left : (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y =
      suggested != nullptr ? suggested->top : (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(dialog_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConfigDialog::DpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == 0 || dpi == dpi_) return;
  dpi_ = dpi;
  // The old fonts stay alive until every control has the new ones.
  const HFONT old_font = font_;
  const HFONT old_small_font = small_font_;
  font_ = nullptr;
  small_font_ = nullptr;
  MakeFonts();
  for (const Placed& p : placed_) {
    SetWindowPos(p.control, nullptr, Scaled(p.design.left), Scaled(p.design.top),
                 Scaled(p.design.right - p.design.left), Scaled(p.design.bottom - p.design.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(p.control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  if (old_font != nullptr) DeleteObject(old_font);
  if (old_small_font != nullptr) DeleteObject(old_small_font);
  SendMessageA(speed_bar_, TBM_SETTHUMBLENGTH, Scaled(20), 0);
  // The captions in the new font and the circles at the new DPI do not grow in step with
  // the rest: the choices are measured again.
  LayOutChoices();
  SizeWindow(&suggested);
  InvalidateRect(dialog_, nullptr, TRUE);
}

void ConfigDialog::FormCreate() {
  // The owner (the display settings) stays disabled while the dialog is open.
  if (owner_ != nullptr) EnableWindow(owner_, FALSE);

  // Laid out for the DPI of the monitor the dialog opens on.
  dpi_ = WindowDpi(dialog_);
  SizeWindow(nullptr);
  MakeFonts();

  // Only the two built-in pictures the dialog shows: the background of the "Default"
  // preview and the sheet the logo banner is cut from (the picture of the banner button).
  // No scene, no sounds, no sound device.
  try {
    builtin_background_ = scene::DecodeBuiltInPicture(scene::AssetId::kBackground);
    banner_ = saver::MakeBanner(scene::DecodeBuiltInPicture(scene::AssetId::kMainSheet));
  } catch (const std::exception&) {
    // A broken built-in picture: the preview and the logo stay empty.
  }

  AddControl("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 325, 75, 25, IDOK, nullptr);
  AddControl("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 91, 325, 75, 25, IDCANCEL, nullptr);

  // The page control, below every control of its pages.
  page_control_ = AddControl(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 306, 317,
                             kPageControl, nullptr);
  std::array<char, 16> captions[2] = {{"Preferences"}, {"Background"}};
  for (int i = 0; i < 2; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = captions[i].data();
    SendMessageA(page_control_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  // The pages' area inside the tabs, measured on the real control, back in 96-DPI pixels.
  RECT page{0, 0, Scaled(306), Scaled(317)};
  SendMessageA(page_control_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  const int px = ScaleFromDpi(page.left, dpi_);
  const int py = ScaleFromDpi(page.top, dpi_);
  const int pw = ScaleFromDpi(page.right, dpi_) - px;
  const int ph = ScaleFromDpi(page.bottom, dpi_) - py;

  // "Preferences": the About box on top, then the zoom box, the sound box and the speed box
  // at the bottom.
  std::vector<HWND>* first = &pages_[0];
  const int speed_top = py + ph - 68;
  const int sound_top = speed_top - 37;
  const int zoom_top = sound_top - 46;
  AddControl("BUTTON", "About", BS_GROUPBOX, px, py, pw, zoom_top - py, 0, first);
  AddControl("BUTTON", "", BS_OWNERDRAW | WS_TABSTOP, px + 22, py + 70, 254, 42, kBanner, first);
  AddControl("BUTTON", saver::kZoomCaption, BS_GROUPBOX, px, zoom_top, pw, 46, 0, first);
  zoom_ = AddControl(WC_COMBOBOXA, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, px + 22,
                     zoom_top + 16, 254, 100, kZoomList, first);
  for (const char* name : saver::kZoomChoiceNames) {
    SendMessageA(zoom_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  AddControl("BUTTON", "", BS_GROUPBOX, px, sound_top, pw, 37, 0, first);
  sound_ = AddControl("BUTTON", "Sound", BS_AUTOCHECKBOX | WS_TABSTOP, px + 114, sound_top + 15, 70,
                      17, kSound, first);
  AddControl("BUTTON", "Speed", BS_GROUPBOX, px, speed_top, pw, 68, 0, first);
  AddControl("STATIC", "Slowly", SS_LEFT, px + 22, speed_top + 21, 60, 14, kSlowLabel, first);
  AddControl("STATIC", "Faster", SS_LEFT, px + 234, speed_top + 22, 50, 14, kFastLabel, first);
  // A tick below the bar at each of the 11 steps. With a 20-pixel thumb the ticks need a bar
  // 28 pixels high: at 23 they fall below its bottom edge and none shows.
  speed_bar_ = AddControl(TRACKBAR_CLASSA, "",
                          TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | TBS_FIXEDLENGTH | WS_TABSTOP,
                          px + 22, speed_top + 37, 254, kSpeedBarHeight, kSpeedBar, first);
  SendMessageA(speed_bar_, TBM_SETRANGE, TRUE, MAKELPARAM(saver::kSpeedMin, saver::kSpeedMax));
  SendMessageA(speed_bar_, TBM_SETTICFREQ, 1, 0);
  SendMessageA(speed_bar_, TBM_SETTHUMBLENGTH, Scaled(20), 0);

  // "Background": the four choices in four columns, the black preview panel, and the
  // picture chooser's button at the bottom.
  std::vector<HWND>* second = &pages_[1];
  AddControl("BUTTON", "", BS_GROUPBOX, px, py, pw, 36, kBackgroundBox, second);
  // Each item as wide as its circle and caption, the room left over shared out evenly between
  // them, so that no caption runs up to the next circle at any font or glyph size. The
  // buttons are made in the row's first column, where they can be measured, and then take
  // their places.
  choice_row_ = {px + kChoiceRowInset, py + kChoiceRowTop, px + pw - kChoiceRowInset,
                 py + kChoiceRowTop + kChoiceHeight};
  for (int i = 0; i < kChoiceCount; ++i) {
    choices_[i] = AddControl(
        "BUTTON", kChoiceNames[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
        choice_row_.left, choice_row_.top, (choice_row_.right - choice_row_.left) / kChoiceCount,
        kChoiceHeight, kBlack + i, second);
  }
  LayOutChoices();
  panel_ = AddControl(kPanelClass, "", 0, px, py + 36, pw, ph - 36 - 27, kPreviewPanel, second);
  SetWindowLongPtrA(panel_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  choose_ = AddControl("BUTTON", "Choose picture", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, px,
                       py + ph - 27, pw, 25, kChoosePicture, second);
  SetWindowPos(page_control_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The stored settings, clamped as the controls take them.
  {
    RegistrySettings backend;
    saver::TRegIniFile store(backend);
    state_.Load(store);
  }
  ShowState();
  ShowPage(0);
}

void ConfigDialog::ShowState() {
  SendMessageA(speed_bar_, TBM_SETPOS, TRUE, state_.SpeedBarPosition());
  SendMessageA(sound_, BM_SETCHECK, state_.SoundChecked() ? BST_CHECKED : BST_UNCHECKED, 0);
  for (int i = 0; i < kChoiceCount; ++i) {
    SendMessageA(choices_[i], BM_SETCHECK,
                 state_.BackgroundChoice() == i ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  EnableWindow(choose_, state_.ChoosePictureEnabled() ? TRUE : FALSE);
  SendMessageA(zoom_, CB_SETCURSEL, state_.ZoomChoice(), 0);
  InvalidateRect(panel_, nullptr, TRUE);
}

void ConfigDialog::ShowPage(int page) {
  for (int i = 0; i < 2; ++i) {
    for (HWND control : pages_[i]) ShowWindow(control, i == page ? SW_SHOW : SW_HIDE);
  }
  SendMessageA(page_control_, TCM_SETCURSEL, page, 0);
}

void ConfigDialog::RadioGroup1Click(int index) {
  state_.SelectBackground(index);
  // One item of the group is checked, whichever way the click came.
  CheckRadioButton(dialog_, kBlack, kBlack + kChoiceCount - 1, kBlack + state_.BackgroundChoice());
  EnableWindow(choose_, state_.ChoosePictureEnabled() ? TRUE : FALSE);
  InvalidateRect(panel_, nullptr, TRUE);
}

void ConfigDialog::Button3Click() {
  const std::string initial_folder = state_.ChooserOpening();
  const std::optional<std::string> chosen =
      ChoosePicture(dialog_, initial_folder, state_.ChooserFileName(), pictures_);
  // A picture that cannot be read leaves the preview black; the dialog goes on.
  state_.ChooserClosed(chosen.value_or(std::string()));
  InvalidateRect(panel_, nullptr, TRUE);
}

void ConfigDialog::butOKClick() {
  RegistrySettings backend;
  saver::TRegIniFile store(backend);
  state_.WriteOnOk(store);  // the dialog closes even when a write fails
  FormClose();
}

void ConfigDialog::FormClose() {
  if (closing_) return;
  closing_ = true;
  SetWindowLongPtrA(panel_, GWLP_USERDATA, 0);  // no paint reaches what goes next
  EndDialog(dialog_, 0);
  builtin_background_ = gfx::Bitmap();
}

void ConfigDialog::PaintBoxPaint(HDC dc, int width, int height) {
  gfx::Bitmap panel(width, height);
  saver::PaintPreviewPanel(panel, state_, screen_, builtin_background_);
  DrawBitmap(dc, 0, 0, panel);
}

void ConfigDialog::DrawBanner(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const int width = Scaled(saver::kBannerWidth);
  const int height = Scaled(saver::kBannerHeight);
  const int x = r.left + (r.right - r.left - width) / 2 + (pressed ? 1 : 0);
  const int y = r.top + (r.bottom - r.top - height) / 2 + (pressed ? 1 : 0);
  if (dpi_ == kDesignDpi) {
    DrawBitmap(dc, x, y, banner_);
  } else {
    DrawBitmapScaled(dc, {x, y, x + width, y + height}, banner_, true);
  }
  // The maker's address, small, along the banner's lower edge.
  RECT text{x, y + height - Scaled(12), x + width - Scaled(4), y + height};
  HGDIOBJ old_font = SelectObject(dc, small_font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(200, 210, 230));
  DrawTextA(dc, saver::kMakerAddress, -1, &text, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  if (pressed) DrawEdge(dc, const_cast<RECT*>(&r), BDR_SUNKENOUTER, BF_RECT);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
}

INT_PTR CALLBACK ConfigDialog::DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<ConfigDialog*>(lparam);
    SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    self->dialog_ = dialog;
    self->FormCreate();
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;  // the focus is set
  }
  auto* self = reinterpret_cast<ConfigDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (id == IDOK) {
        self->butOKClick();
      } else if (id == IDCANCEL) {
        self->FormClose();  // Cancel, Esc and the close box store nothing
      } else if (id == kBanner && code == BN_CLICKED) {
        OpenInBrowser(dialog, saver::kMakerAddress);
      } else if (id == kSound && code == BN_CLICKED) {
        self->state_.SetSound(SendMessageA(self->sound_, BM_GETCHECK, 0, 0) == BST_CHECKED);
      } else if (id >= kBlack && id < kBlack + kChoiceCount && code == BN_CLICKED) {
        self->RadioGroup1Click(id - kBlack);
      } else if (id == kChoosePicture && code == BN_CLICKED) {
        self->Button3Click();
      } else if (id == kZoomList && code == CBN_SELCHANGE) {
        self->state_.SelectZoom(
            static_cast<std::int32_t>(SendMessageA(self->zoom_, CB_GETCURSEL, 0, 0)));
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lparam) == self->speed_bar_) {
        self->state_.SetSpeed(
            static_cast<std::int32_t>(SendMessageA(self->speed_bar_, TBM_GETPOS, 0, 0)));
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom == self->page_control_ && header->code == TCN_SELCHANGE) {
        self->ShowPage(static_cast<int>(SendMessageA(self->page_control_, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID == kBanner) {
        self->DrawBanner(*item);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:
      self->FormClose();
      return TRUE;
    case WM_DPICHANGED:
      self->DpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK ConfigDialog::PanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(panel, &paint);
    auto* self = reinterpret_cast<ConfigDialog*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
    RECT client{};
    GetClientRect(panel, &client);
    if (self != nullptr) self->PaintBoxPaint(dc, client.right, client.bottom);
    EndPaint(panel, &paint);
    return 0;
  }
  return DefWindowProcA(panel, message, wparam, lparam);
}

}  // namespace

void RunConfiguration(HWND owner) {
  ConfigDialog dialog(owner);
  dialog.Run();
}

}  // namespace vorn::win32
