// Plays again, with the native mixer, what the web page's scene asked of its sound and what
// the page pulled from the mix, and compares the samples with those the page got.
//
//   web_sound_replay LOG SAMPLES
//
// LOG: whole numbers in the page's order; n > 0 is a pull of n frames, -1 - i a play of
// sound item i. SAMPLES: every pulled sample, 16-bit, interleaved. The scene is made as the
// page makes it (built-in sounds, sound on, started on an 800 x 600 screen), so its sound
// items have the page's volumes. Exit status 0 when every sample is within 1 LSB.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "audio/capture_output.h"
#include "scene/scene_host.h"

namespace {

class SoundOn final : public vorn::scene::SettingsReader {
 public:
  bool ReadBool(const std::string&, const std::string& name, bool def) override {
    return name == "SB" ? true : def;
  }
};

std::vector<long> ReadNumbers(const char* path) {
  std::ifstream in(path);
  std::vector<long> numbers;
  long n = 0;
  while (in >> n) numbers.push_back(n);
  return numbers;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web_sound_replay LOG SAMPLES\n");
    return 2;
  }
  const std::vector<long> log = ReadNumbers(argv[1]);
  const std::vector<long> page = ReadNumbers(argv[2]);
  vorn::audio::CaptureOutput capture;
  SoundOn settings;
  const vorn::scene::FixedDesktop desktop(800, 600);
  std::unique_ptr<vorn::scene::TDlg_Vorn> form =
      vorn::scene::CreateSceneForm(desktop, &capture, settings);
  form->StartScene({0, 0, 800, 600});

  std::size_t at = 0;
  long worst = 0;
  std::size_t worst_at = 0;
  int plays = 0;
  for (const long entry : log) {
    if (entry < 0) {
      form->DXWaveList1.Play(static_cast<int>(-1 - entry));
      ++plays;
      continue;
    }
    const std::vector<std::int16_t> block = capture.Capture(static_cast<int>(entry));
    for (const std::int16_t sample : block) {
      if (at >= page.size()) break;
      const long difference = std::labs(page[at] - sample);
      if (difference > worst) {
        worst = difference;
        worst_at = at;
      }
      ++at;
    }
  }
  long loudest = 0;
  for (const long s : page) loudest = std::max(loudest, std::labs(s));
  std::printf("%zu samples compared, %d plays, loudest %ld, largest difference %ld (sample %zu)\n",
              at, plays, loudest, worst, worst_at);
  if (at != page.size() || at == 0) {
    std::printf("the log accounts for %zu of the page's %zu samples\n", at, page.size());
    return 1;
  }
  return worst <= 1 && loudest > 0 ? 0 : 1;
}
