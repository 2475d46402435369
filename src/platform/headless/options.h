#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "saver/settings.h"
#include "scene/playfield.h"

namespace vorn::render {

// What one run of the recorder does, from its command line.
struct Options {
  std::int64_t frames = 600;         // DrawFrame calls
  std::uint32_t seed = 1;            // the clock's fixed sequence comes from it
  // The primary display the scene believes in, and the size of the target the frames are
  // drawn on.
  std::int32_t screen_width = scene::kFieldWidth;
  std::int32_t screen_height = scene::kFieldHeight;
  std::string out_dir;               // PNG frames go here when not empty
  std::int64_t every = 1;            // every K-th frame is written as a PNG,
  std::int64_t from = 1;             // from this frame on
  std::string trace_file;            // JSON Lines trace when not empty; "-" is stdout
  bool digest = false;               // print hashes of the trace and of every frame's pixels
  bool sound = false;                // run the sound device (a capture, not a speaker)
  std::string sound_out;             // 16-bit stereo WAV of the captured sound when not empty
  std::int32_t frame_ms = 50;        // sound captured per frame, in milliseconds
  bool self_check = false;           // the frame restorer checks every frame it spares
  // How the full-screen saver would show the game on that screen: with a zoom that scales,
  // the scene draws for a screen of the playfield's size and the frames written are that
  // picture scaled onto the screen-sized target.
  saver::ZoomMode zoom = saver::ZoomMode::AsDesigned;
  bool help = false;
};

// The outcome of reading the command line: the options, or the reason it was refused.
using ParseResult = base::Result<Options>;

// Reads the arguments after the program name. Every option may also be written
// --name=value. Unknown options, missing or malformed values, values out of range and
// arguments that are not options are refused with a one-line reason.
ParseResult ParseOptions(const std::vector<std::string>& args);

// The text of --help.
const char* Usage();

}  // namespace vorn::render
