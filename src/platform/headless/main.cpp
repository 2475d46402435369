// vorn-render: the headless recorder. It runs the game scene as fast as it can, with the
// clock's fixed sequence from --seed so that a run is reproducible bit for bit, and
// records what it draws: PNG frames, a JSON Lines trace, hashes for golden runs.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "audio/capture_output.h"
#include "audio/mixer.h"
#include "options.h"
#include "saver/background.h"
#include "saver/zoom.h"
#include "scene/frame_restorer.h"
#include "scene/game_state.h"
#include "scene/memory_target.h"
#include "scene/playfield.h"
#include "scene/random.h"
#include "scene/scene_host.h"
#include "trace.h"
#include "wav_writer.h"

#ifdef VORN_HAVE_PNG
#include "gfx/png_writer.h"
#endif

namespace vorn::render {

namespace {

// The recorder's settings store: only the sound switch, from --sound.
class RecorderSettings final : public scene::SettingsReader {
 public:
  explicit RecorderSettings(bool sound) : sound_(sound) {}
  // Only the one switch is answered from the command line. For any other section or name the
  // caller gets its own default back, so the run does not depend on settings stored on the
  // machine.
  bool ReadBool(const std::string& section, const std::string& name, bool def) override {
    if (section == "Screen Saver" && name == "SB") return sound_;
    return def;
  }

 private:
  bool sound_;
};

// A file written line by line, or standard output for "-".
class OutputFile {
 public:
  // "-" borrows stdout and leaves owned_ false, so Close() flushes it without closing it. A real
  // path is opened in binary mode, which keeps newlines untranslated and the bytes equal on every
  // platform.
  bool Open(const std::string& path) {
    path_ = path;
    if (path == "-") {
      file_ = stdout;
      return true;
    }
    file_ = std::fopen(path.c_str(), "wb");
    owned_ = file_ != nullptr;
    return file_ != nullptr;
  }
  bool Write(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file_) == text.size();
  }
  // Returns true at once when nothing is open, so the destructor may follow an explicit Close(),
  // and a run without a trace passes too. ferror also reports a Write() that failed earlier.
  bool Close() {
    if (file_ == nullptr) return true;
    bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // fclose stands left of && so that it runs even after a failed flush; the other way round the
    // handle would stay open.
    if (owned_) ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
  }
  ~OutputFile() { Close(); }
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::string path_;
};

// Returns the exit code 1, so that Run can report a failure and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "vorn-render: %s\n", message.c_str());
  return 1;
}

// Pads to six digits: frame 42 gives frame-000042.png. Frame 1000000 widens to seven digits, so
// sorting the names as text follows the frame order only up to 999999. The buffer has room for the
// longest 64-bit number.
std::string FramePath(const std::string& dir, std::int64_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
  return (std::filesystem::path(dir) / name).string();
}

// Prepares the outputs first, so that a bad path fails before the scene is built, then draws,
// records and captures sound frame by frame, and finally closes the trace and writes the WAV and
// the digest. Returns the process exit code; exceptions are left to main.
int Run(const Options& o) {
  if (!o.out_dir.empty()) {
    // The error_code overload reports a failure here instead of throwing, and a folder that
    // already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(o.out_dir, ec);
    if (ec || !std::filesystem::is_directory(o.out_dir)) {
      return Fail("cannot make the folder '" + o.out_dir + "': " + ec.message());
    }
  }
  OutputFile trace;
  if (!o.trace_file.empty() && !trace.Open(o.trace_file)) {
    return Fail("cannot write the trace '" + o.trace_file + "'");
  }

  // With a zoom that scales, the scene draws for a screen of exactly the playfield and each
  // frame is scaled onto the screen, as the full-screen saver shows it.
  const saver::ZoomLayout zoom = saver::ZoomFor(o.zoom, {0, 0, o.screen_width, o.screen_height});
  const std::int32_t logical_width = zoom.scaled ? scene::kFieldWidth : o.screen_width;
  const std::int32_t logical_height = zoom.scaled ? scene::kFieldHeight : o.screen_height;
  gfx::Bitmap screen;
  if (zoom.scaled) screen = gfx::Bitmap(o.screen_width, o.screen_height, gfx::kBlack);

  // The desktop, the settings and the capture are all handed to the form. Being declared before
  // it, they are destroyed after it.
  const scene::FixedDesktop desktop(logical_width, logical_height);
  RecorderSettings settings(o.sound);
  audio::CaptureOutput capture;
  scene::FrameRestorer::SetSelfCheckByDefault(o.self_check);
  std::unique_ptr<scene::TDlg_Vorn> form =
      scene::CreateSceneForm(desktop, o.sound ? &capture : nullptr, settings);
  if (o.sound && !form->SoundRunning()) return Fail("the sound device did not start");
  // A fixed clock sequence and seed: the same options give the same run.
  form->Game.Random.SetClock(scene::SequenceClock(o.seed));
  form->Game.Random.SetSeed(o.seed);

  std::vector<int> sounds;
  // Hooked up before StartScene, so a sound played while the scene starts is listed with frame 1.
  // The callback fills this one vector, which the loop empties after each frame.
  form->DXWaveList1.on_play = [&sounds](int item) { sounds.push_back(item); };

  scene::MemoryTarget target(logical_width, logical_height);
  form->StartScene({0, 0, logical_width, logical_height});
  // The picture that is hashed and written: the scaled screen when the zoom scales, otherwise the
  // scene's own target.
  const gfx::Bitmap& shown = zoom.scaled ? screen : target.bitmap();

  const bool want_lines = trace.is_open() || o.digest;
  Fnv1a64 trace_hash;
  PixelHash pixel_hash;
  std::vector<std::int16_t> sound_samples;
  // Multiplied in 64 bits before dividing, and the fraction is dropped: at a rate of 44100, 50 ms
  // gives 2205 sound frames and 33 ms gives 1455.
  const int sound_frames_per_frame =
      static_cast<int>(std::int64_t{audio::Mixer::kDefaultOutputRate} * o.frame_ms / 1000);

  for (std::int64_t frame = 1; frame <= o.frames; ++frame) {
    form->DrawFrame(target);
    // Frames are picked by their own number, not counted from --from: with --from 5 --every 3 the
    // files are frames 6, 9, 12 and so on.
    const bool write_frame = !o.out_dir.empty() && frame >= o.from && frame % o.every == 0;
    // Scaled only when someone looks at the result: the scene itself never reads it.
    if (zoom.scaled && (o.digest || write_frame)) saver::PaintZoomed(screen, zoom, target.bitmap());

    if (want_lines) {
      std::string line = TraceLine(frame, *form, sounds);
      line += '\n';
      // The newline is hashed as well, so the trace digest equals the FNV-1a 64 of the bytes a
      // trace file of the same run holds.
      if (o.digest) trace_hash.Bytes(line);
      if (trace.is_open() && !trace.Write(line)) {
        return Fail("cannot write the trace '" + trace.path() + "'");
      }
    }
    // Emptied even when no trace line is wanted; otherwise the list would grow through the whole
    // run.
    sounds.clear();

    // Every frame counts here, whatever --from and --every select for the PNG files.
    if (o.digest) pixel_hash.Add(shown.Pixels());

    if (write_frame) {
#ifdef VORN_HAVE_PNG
      const std::string path = FramePath(o.out_dir, frame);
      if (const base::Result<void> written = gfx::WritePng(path, shown); !written) {
        return Fail("cannot write '" + path + "': " + written.error());
      }
#endif
    }

    if (o.sound) {
      // The block is pulled on every frame even if nobody keeps it, so the mixer moves along with
      // the scene. With --sound-out the samples stay in memory until the end, because WriteWav16
      // takes them all at once.
      const std::vector<std::int16_t> block = capture.Capture(sound_frames_per_frame);
      if (!o.sound_out.empty())
        sound_samples.insert(sound_samples.end(), block.begin(), block.end());
    }
  }

  // Closed by hand because the destructor discards the result, and a full disk may only show when
  // the buffered text is flushed.
  if (!trace.Close()) return Fail("cannot write the trace '" + o.trace_file + "'");
  if (o.sound && capture.mixer() != nullptr) {
    // On standard error, so that the digest on standard output stays the same.
    std::fprintf(stderr, "vorn-render: sound: at most %d voices at once (ceiling %d)\n",
                 capture.mixer()->PeakVoices(), audio::Mixer::kMaxVoices);
  }
  if (!o.sound_out.empty() && !WriteWav16(o.sound_out, audio::Mixer::kDefaultOutputRate,
                                          audio::Mixer::kChannels, sound_samples)) {
    return Fail("cannot write the sound '" + o.sound_out + "'");
  }
  if (o.digest) {
    std::printf("vorn-render digest: frames %lld, seed %lu, screen %dx%d%s%s\n",
                static_cast<long long>(o.frames), static_cast<unsigned long>(o.seed),
                o.screen_width, o.screen_height,
                o.zoom == saver::ZoomMode::AsDesigned ? "" : ", zoom ",
                o.zoom == saver::ZoomMode::AsDesigned ? "" : saver::ZoomNameOf(o.zoom));
    std::printf("trace  fnv1a64 %s\n", trace_hash.Hex().c_str());
    std::printf("pixels fnv1a64 %s\n", pixel_hash.Hex().c_str());
  }
  return 0;
}

}  // namespace

}  // namespace vorn::render

int main(int argc, char** argv) {
  using namespace vorn::render;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseOptions(args);
  if (!parsed) {
    std::fprintf(stderr, "vorn-render: %s\nTry 'vorn-render --help'.\n", parsed.error().c_str());
    return 2;
  }
  const Options& options = parsed.value();
  if (options.help) {
    std::fputs(Usage(), stdout);
    return 0;
  }
#ifndef VORN_HAVE_PNG
  // Refused up front: without the PNG writer, the block in Run that writes frames is compiled out
  // and the run would finish without a single file.
  if (!options.out_dir.empty()) {
    std::fprintf(stderr, "vorn-render: --out: this build has no PNG writer (libpng missing)\n");
    return 2;
  }
#endif
  try {
    // Anything thrown below, such as a failed allocation, becomes a message and exit code 1
    // instead of terminating the process.
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn-render: %s\n", e.what());
    return 1;
  }
}
