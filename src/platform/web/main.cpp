// The game in a web page: the host's entry points, called by the page script (vorn-page.js).
// The page owns the canvas, the gestures, full screen and the sound worklet; everything the
// saver decides (settings, pacing, the exit rules, zoom, the frames) is decided here by the
// same code as on the desktop.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/local_storage_settings.h"
#include "platform/web/page_saver.h"
#include "platform/web/web_audio_output.h"
#include "saver/settings.h"

namespace {

using vorn::web::PageSaver;

struct Page {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::string query;
  vorn::web::PagePictures pictures;
  vorn::web::WebAudioOutput sound;
  std::unique_ptr<PageSaver> saver;  // the current run; made again after an exit
  std::string text;                  // the last text handed to the page
};

Page& ThePage() {
  static Page page;
  return page;
}

// A run that has ended is dropped here, outside its own calls, when the next one starts.
PageSaver& FreshSaver() {
  Page& page = ThePage();
  if (!page.saver || page.saver->Ended()) {
    page.saver.reset();
    page.saver =
        std::make_unique<PageSaver>(page.width, page.height, page.query, page.pictures, page.sound);
  }
  return *page.saver;
}

}  // namespace

extern "C" {

// The page is ready: the canvas is width x height device pixels, the address's query is
// `query`. The game starts playing in the page.
EMSCRIPTEN_KEEPALIVE void vorn_start(int width, int height, const char* query) {
  Page& page = ThePage();
  page.width = width;
  page.height = height;
  page.query = query != nullptr ? query : "";
  page.saver.reset();  // a new game with the settings as they are now
  FreshSaver();
}

EMSCRIPTEN_KEEPALIVE void vorn_resize(int width, int height) {
  Page& page = ThePage();
  page.width = width;
  page.height = height;
  if (page.saver && !page.saver->Ended()) page.saver->Resize(width, height);
}

// The visitor's gesture that makes the game the full-screen saver (starting a new game
// when the last one has ended).
EMSCRIPTEN_KEEPALIVE void vorn_gesture() {
  FreshSaver().Arm();
}

EMSCRIPTEN_KEEPALIVE int vorn_armed() {
  const Page& page = ThePage();
  return page.saver && page.saver->Armed() && !page.saver->Ended() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int vorn_ended() {
  const Page& page = ThePage();
  return !page.saver || page.saver->Ended() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vorn_key_down() {
  if (ThePage().saver) ThePage().saver->KeyDown();
}
EMSCRIPTEN_KEEPALIVE void vorn_mouse_down() {
  if (ThePage().saver) ThePage().saver->MouseDown();
}
EMSCRIPTEN_KEEPALIVE void vorn_mouse_move() {
  if (ThePage().saver) ThePage().saver->MouseMove();
}
EMSCRIPTEN_KEEPALIVE void vorn_mouse_up() {
  if (ThePage().saver) ThePage().saver->MouseUp();
}
EMSCRIPTEN_KEEPALIVE void vorn_full_screen_left() {
  if (ThePage().saver) ThePage().saver->FullScreenLeft();
}

// The picture the visitor chose, `size` bytes at `bytes` (memory the page got from malloc,
// freed here), under `name`.
EMSCRIPTEN_KEEPALIVE void vorn_set_picture(const char* name, std::uint8_t* bytes, int size) {
  std::vector<std::uint8_t> data;
  if (bytes != nullptr && size > 0) data.assign(bytes, bytes + size);
  std::free(bytes);
  ThePage().pictures.Set(name != nullptr ? name : "", std::move(data));
}

// `frames` frames of the mix, or null while no game plays sound.
EMSCRIPTEN_KEEPALIVE const std::int16_t* vorn_sound_render(int frames) {
  return ThePage().sound.Render(frames);
}
EMSCRIPTEN_KEEPALIVE int vorn_sound_rate() {
  return ThePage().sound.rate();
}

// The running game's Status (PageSaver::Status); empty when none runs.
EMSCRIPTEN_KEEPALIVE const char* vorn_status() {
  Page& page = ThePage();
  page.text = page.saver ? page.saver->Status() : "";
  return page.text.c_str();
}

// The stored settings as the page's settings panel shows them, one "name=value" a line:
// speed, sound, background (0 Black, 1 Desktop, 2 Picture, 3 Default), picture, zoom.
EMSCRIPTEN_KEEPALIVE const char* vorn_settings_text() {
  vorn::web::LocalStorageSettings storage;
  vorn::saver::TRegIniFile store(storage);
  const vorn::saver::SaverSettings s = vorn::saver::ReadDialogSettings(store);
  Page& page = ThePage();
  page.text = "speed=" + std::to_string(s.Speed) + "\nsound=" + (s.SB ? "1" : "0") +
              "\nbackground=" + std::to_string(s.Type_Scrren) +
              "\npicture=" + s.NameFile_Background + "\nzoom=" + std::to_string(s.Zoom) + "\n";
  return page.text.c_str();
}

// The settings panel's OK: every value written as the dialog writes them; the values the
// page has no control for are written back as they were. 1 when all were stored.
EMSCRIPTEN_KEEPALIVE int vorn_settings_store(int speed, int sound, int background,
                                             const char* picture, int zoom) {
  vorn::web::LocalStorageSettings storage;
  vorn::saver::TRegIniFile store(storage);
  vorn::saver::SaverSettings s = vorn::saver::ReadDialogSettings(store);
  s.Speed = speed;
  s.SB = sound != 0;
  s.Type_Scrren = background;
  s.NameFile_Background = picture != nullptr ? picture : "";
  s.Zoom = zoom;
  return vorn::saver::WriteDialogSettings(store, s) ? 1 : 0;
}

}  // extern "C"
