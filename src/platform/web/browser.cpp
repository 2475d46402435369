/*
 * Carries calls from the C++ side into the page's JavaScript. Each EM_JS function holds a script
 * body, and the functions in the namespace below wrap it, turning strings and flags into C
 * pointers and ints. Text crosses as UTF-8 in the module's memory, and pixels as a pointer into
 * that memory. The canvas context and the image view are kept on Module from one call to the next,
 * and the page's hooks there are called only when they are set. Clock and timers go straight to
 * Emscripten.
 */
#include "platform/web/browser.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// The JavaScript inside EM_JS is not C++: the formatter leaves it as written.
// clang-format off

// A string handed out of JavaScript in memory of ours, freed by the caller; null for none.
EM_JS(char*, vorn_storage_get, (const char* key), {
  var value = null;
  try {
    value = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
    // A browser that refuses storage throws on access; the caller then sees the same as for a
    // missing item.
    value = null;
  }
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});

EM_JS(int, vorn_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

// The picture's ImageData is a view of our memory, made again when the memory has grown or
// the picture moved; each changed part is put with putImageData's dirty rectangle.
EM_JS(void, vorn_present, (int clear, const std::uint32_t* picture, int px, int py, int pw, int ph,
                           const std::int32_t* rects, int count), {
  var canvas = Module.canvas;
  if (!canvas) return;
  var ctx = Module.vornContext;
  if (!ctx || ctx.canvas !== canvas) {
    // The context is kept until the page puts another canvas element in place.
    ctx = Module.vornContext = canvas.getContext('2d', {alpha : false});
  }
  if (clear) {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
  }
  if (pw <= 0 || ph <= 0 || count <= 0) return;
  var image = Module.vornImage;
  if (!image || image.data.buffer !== HEAPU8.buffer || Module.vornImageAt !== picture ||
      image.width !== pw || image.height !== ph) {
    // A view, not a copy, at four bytes a pixel: 640 by 480 spans 1228800 bytes.
    image = Module.vornImage =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, picture, pw * ph * 4), pw, ph);
    Module.vornImageAt = picture;
  }
  var at = rects >> 2;
  for (var i = 0; i < count; i++, at += 4) {
    // The list holds edges, but putImageData wants a size: 10, 20, 50, 60 gives a part 40 by 40,
    // drawn at px + 10, py + 20 on the canvas.
    var left = HEAP32[at], top = HEAP32[at + 1];
    ctx.putImageData(image, px, py, left, top, HEAP32[at + 2] - left, HEAP32[at + 3] - top);
  }
  if (Module.onPresent) Module.onPresent();
});

EM_JS(void, vorn_leave_full_screen, (), {
  if (document.fullscreenElement && document.exitFullscreen) {
    // exitFullscreen gives a promise; without the catch a refusal would surface as an unhandled
    // rejection.
    document.exitFullscreen().catch(function() {});
  }
});

EM_JS(void, vorn_show_pointer, (int show), {
  if (Module.canvas) Module.canvas.style.cursor = show ? "" : "none";
});

EM_JS(void, vorn_game_ended, (), {
  if (Module.onGameEnded) Module.onGameEnded();
});

EM_JS(void, vorn_digest, (const char* text), {
  if (Module.onDigest) Module.onDigest(UTF8ToString(text));
});

EM_JS(void, vorn_sound_played, (int item), {
  if (Module.onSoundPlay) Module.onSoundPlay(item);
});

// clang-format on

namespace vorn::web::browser {

std::optional<std::string> StorageGet(const std::string& key) {
  // An empty stored text still comes back as a pointer, to its terminator alone, so null can stand
  // for no item.
  char* text = vorn_storage_get(key.c_str());
  if (text == nullptr) return std::nullopt;
  std::string value(text);
  std::free(text);
  return value;
}

bool StorageSet(const std::string& key, const std::string& value) {
  return vorn_storage_set(key.c_str(), value.c_str()) != 0;
}

void Present(const PageTarget::Puts& puts, const PageTarget& target) {
  // Four integers a rectangle in the order the script reads them; the script is done with them
  // when the call returns, so a local vector is enough.
  std::vector<std::int32_t> rects;
  rects.reserve(puts.rects.size() * 4);
  for (const gfx::Rect& r : puts.rects) {
    rects.insert(rects.end(), {r.left, r.top, r.right, r.bottom});
  }
  const gfx::Rect& at = target.picture_rect();
  vorn_present(puts.clear ? 1 : 0, target.picture(), at.left, at.top, at.Width(), at.Height(),
               rects.data(), static_cast<int>(puts.rects.size()));
}

void LeaveFullScreen() {
  vorn_leave_full_screen();
}
void ShowPointer(bool show) {
  vorn_show_pointer(show ? 1 : 0);
}
void GameEnded() {
  vorn_game_ended();
}
void Digest(const std::string& text) {
  vorn_digest(text.c_str());
}
void SoundPlayed(int item) {
  vorn_sound_played(item);
}

double Now() { return emscripten_get_now(); }

long SetTimeout(void (*callback)(void*), double milliseconds, void* data) {
  return emscripten_set_timeout(callback, milliseconds, data);
}
void ClearTimeout(long id) {
  emscripten_clear_timeout(id);
}
// The callback repeats until ClearInterval gets the returned id, so data must stay valid until
// then.
long SetInterval(void (*callback)(void*), double milliseconds, void* data) {
  return emscripten_set_interval(callback, milliseconds, data);
}
void ClearInterval(long id) {
  emscripten_clear_interval(id);
}

}  // namespace vorn::web::browser
