#include "picture_chooser.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi.h"
#include "gfx/bitmap.h"
#include "saver/config_dialog_content.h"
#include "wide_text.h"

namespace vorn::win32 {
namespace {

// The picture filters in the system's form: caption and pattern of each, every one ended by
// a zero, and one more zero after the last.
std::wstring PictureFilterText() {
  std::wstring text;
  for (const saver::PictureFilter& filter : saver::kPictureFilters) {
    text += Widen(filter.caption);
    text += L'\0';
    text += L'*';
    text += Widen(filter.extension);
    text += L'\0';
  }
  text += L'\0';
  return text;
}

// Room for long names; the dialog says when a chosen name does not fit.
constexpr DWORD kFileBufferLength = 4096;

// The preview pane's size in dialog units, and the gap to the standard controls.
// The standard part of the explorer-style open dialog in dialog units (its own template's
// size), and the preview pane to its right, in the standard part's font.
constexpr short kStandardWidth = 280;
constexpr short kStandardHeight = 164;
constexpr short kPaneGap = 4;
constexpr short kPaneTop = 18;
constexpr short kPaneWidth = 110;
constexpr short kPaneHeight = 100;
constexpr int kPaneInset = kChooserPreviewInset;

// What the hook works with while the dialog is open.
struct ChooserState {
  saver::PictureFiles* pictures;
  gfx::Bitmap picture;  // the selected file decoded; empty when it is none
  std::wstring shown;   // the file it was decoded from
};

// The chooser's own part of the dialog, as a child dialog template: the standard controls go
// where the stc32 placeholder is, and the preview pane sits to its right. The placeholder has
// the standard part's size, so the dialog grows only sideways; the system moves the pane
// along when the standard part comes out larger.
std::vector<WORD> PaneTemplate() {
  std::vector<WORD> words;
  const auto align = [&words] {
    if (words.size() % 2 != 0) words.push_back(0);  // items start on DWORD boundaries
  };
  const auto dword = [&words](DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  };
  const auto text = [&words](const wchar_t* s) {
    for (; *s != L'\0'; ++s) words.push_back(static_cast<WORD>(*s));
    words.push_back(0);
  };
  // DLGTEMPLATE: style, extended style, item count, x, y, cx, cy; then no menu, the default
  // class, no title, and the standard part's font, so that both count the same dialog units.
  dword(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT);
  dword(0);
  words.push_back(2);
  for (short v : {short{0}, short{0}, short{kStandardWidth + kPaneGap + kPaneWidth + 4},
                  short{kStandardHeight}}) {
    words.push_back(static_cast<WORD>(v));
  }
  words.insert(words.end(), {0, 0, 0});
  words.push_back(8);
  text(L"MS Shell Dlg");
  const auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id) {
    align();
    dword(WS_CHILD | WS_VISIBLE | style);
    dword(0);
    for (short v : {x, y, cx, cy}) words.push_back(static_cast<WORD>(v));
    words.push_back(id);
    words.push_back(0xFFFF);  // a predefined class by its atom:
    words.push_back(0x0082);  // static
    words.push_back(0);       // no text
    words.push_back(0);       // no creation data
  };
  item(0, 0, 0, kStandardWidth, kStandardHeight, stc32);
  item(SS_OWNERDRAW, kStandardWidth + kPaneGap, kPaneTop, kPaneWidth, kPaneHeight,
       static_cast<WORD>(kChooserPreview));
  return words;
}

// Moves the open dialog, grown by the pane, back onto its monitor's work area where it
// reaches past it (it opens at its owner's place).
void KeepOnScreen(HWND dialog) {
  RECT rect{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetWindowRect(dialog, &rect) ||
      !GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return;
  }
  const RECT& work = monitor.rcWork;
  const LONG dx = std::max(work.left - rect.left, std::min<LONG>(0, work.right - rect.right));
  const LONG dy = std::max(work.top - rect.top, std::min<LONG>(0, work.bottom - rect.bottom));
  if (dx != 0 || dy != 0) {
    SetWindowPos(dialog, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The selected file of the dialog around the hook's part; empty when none can be told.
std::wstring SelectedFile(HWND hook_part) {
  HWND dialog = GetParent(hook_part);
  const LRESULT length = SendMessageW(dialog, CDM_GETFILEPATH, 0, 0);
  if (length <= 0) return {};
  std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(dialog, CDM_GETFILEPATH, static_cast<WPARAM>(path.size()),
                                   reinterpret_cast<LPARAM>(path.data()));
  if (got <= 0) return {};
  path.resize(wcsnlen(path.c_str(), path.size()));
  return path;
}

void ShowSelection(HWND hook_part, ChooserState& state) {
  const std::wstring file = SelectedFile(hook_part);
  if (file == state.shown) return;
  state.shown = file;
  state.picture = gfx::Bitmap();
  const std::string name = Narrow(file);
  // A folder exists too, but reads as no picture.
  if (!name.empty() && state.pictures->Exists(name)) {
    if (std::optional<gfx::Bitmap> picture = state.pictures->Load(name)) {
      state.picture = std::move(*picture);
    }
  }
  InvalidateRect(GetDlgItem(hook_part, kChooserPreview), nullptr, FALSE);
}

// The pane: a sunken edge, and inside it the picture on the dialog's face colour.
void DrawPane(const DRAWITEMSTRUCT& item, const ChooserState& state) {
  RECT r = item.rcItem;
  FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(item.hDC, &r, BDR_SUNKENOUTER, BF_RECT);
  const int width = r.right - r.left - 2 * kPaneInset;
  const int height = r.bottom - r.top - 2 * kPaneInset;
  if (width <= 0 || height <= 0) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  gfx::Bitmap pane(width, height);
  saver::PaintChooserPreview(pane, state.picture,
                             gfx::Rgb(GetRValue(face), GetGValue(face), GetBValue(face)));
  DrawBitmap(item.hDC, r.left + kPaneInset, r.top + kPaneInset, pane);
}

UINT_PTR CALLBACK ChooserHook(HWND hook_part, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto* chooser = reinterpret_cast<const OPENFILENAMEW*>(lparam);
    SetWindowLongPtrW(hook_part, GWLP_USERDATA, chooser->lCustData);
    return FALSE;  // the keyboard focus stays where the open dialog puts it: the file name
  }
  auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtrW(hook_part, GWLP_USERDATA));
  if (state == nullptr) return 0;
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->code == CDN_INITDONE) KeepOnScreen(GetParent(hook_part));
      if (header->code == CDN_SELCHANGE || header->code == CDN_FOLDERCHANGE ||
          header->code == CDN_INITDONE) {
        ShowSelection(hook_part, *state);
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID != static_cast<UINT>(kChooserPreview)) return 0;
      DrawPane(*item, *state);
      return TRUE;
    }
    default:
      return 0;
  }
}

}  // namespace

std::optional<std::string> ChoosePicture(HWND owner, const std::string& initial_folder,
                                         const std::string& current_file,
                                         saver::PictureFiles& pictures) {
  std::vector<wchar_t> file(kFileBufferLength, L'\0');
  const std::wstring current = Widen(current_file);
  std::copy_n(current.begin(), std::min<std::size_t>(current.size(), file.size() - 1),
              file.begin());
  const std::wstring folder = Widen(initial_folder);
  const std::wstring filter = PictureFilterText();

  // The template is handed over as a memory handle; a fixed one is its own address.
  const std::vector<WORD> words = PaneTemplate();
  HGLOBAL pane = GlobalAlloc(GMEM_FIXED, words.size() * sizeof(WORD));
  if (pane == nullptr) return std::nullopt;
  std::copy(words.begin(), words.end(), static_cast<WORD*>(static_cast<void*>(pane)));

  ChooserState state{&pictures, {}, {}};
  OPENFILENAMEW chooser{};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = owner;
  chooser.hInstance = static_cast<HINSTANCE>(pane);
  chooser.lpstrFilter = filter.c_str();
  chooser.nFilterIndex = 1;
  chooser.lpstrFile = file.data();
  chooser.nMaxFile = static_cast<DWORD>(file.size());
  chooser.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  chooser.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
                  OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_ENABLESIZING;
  chooser.lpfnHook = &ChooserHook;
  chooser.lCustData = reinterpret_cast<LPARAM>(&state);
  const bool confirmed = GetOpenFileNameW(&chooser) != FALSE;
  GlobalFree(pane);
  if (!confirmed) return std::nullopt;
  return Narrow(std::wstring(file.data(), wcsnlen(file.data(), file.size())));
}

}  // namespace vorn::win32
