#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::render {

// Writes interleaved 16-bit samples as a PCM RIFF WAVE file, replacing `path`. False when
// the file cannot be written or the sound is too long for a WAV file's 32-bit sizes.
bool WriteWav16(const std::string& path, int sample_rate, int channels,
                const std::vector<std::int16_t>& samples);

}  // namespace vorn::render
