#pragma once

#include <cstdint>
#include <vector>

namespace vorn::audio::testing_support {

// A minimal well-formed mono PCM WAV file. 16-bit files store `samples` as they are;
// 8-bit files store sample / 256 + 128 (so pass multiples of 256).
inline std::vector<std::uint8_t> MakeWav(int rate, int bits,
                                         const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> b;
  auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [&b](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * bits / 8);
  tag("RIFF");
  put(4 + 24 + 8 + data_bytes + (data_bytes & 1), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * bits / 8, 4);
  put(bits / 8, 2);
  put(bits, 2);
  tag("data");
  put(data_bytes, 4);
  for (std::int16_t s : samples) {
    if (bits == 8) {
      put(static_cast<std::uint32_t>(s / 256 + 128), 1);
    } else {
      put(static_cast<std::uint16_t>(s), 2);
    }
  }
  if (data_bytes & 1) b.push_back(0);
  return b;
}

}  // namespace vorn::audio::testing_support
