/*
 * Builds the 44-byte header and the sample bytes in memory, then writes both to the file in one
 * go. All sizes are known before the file is opened, so the header never has to be patched.
 */
#include "wav_writer.h"

#include <cstdio>
#include <limits>

#include "base/bytes.h"

namespace vorn::render {

using base::PutLe16;
using base::PutLe32;

bool WriteWav16(const std::string& path, int sample_rate, int channels,
                const std::vector<std::int16_t>& samples) {
  const std::uint64_t data_bytes = std::uint64_t{samples.size()} * 2;
  // The RIFF size field holds 36 plus the data size in 32 bits, so the data may take at most
  // 4294967259 bytes. A refusal here leaves an existing file untouched.
  if (sample_rate <= 0 || channels <= 0 || channels > 8 ||
      data_bytes > std::numeric_limits<std::uint32_t>::max() - 36) {
    return false;
  }
  std::vector<std::uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  // 36 is 4 bytes for WAVE, 24 for the format chunk and 8 for the head of the data chunk.
  PutLe32(header, static_cast<std::uint32_t>(36 + data_bytes));
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(header, 16);
  PutLe16(header, 1);  // PCM
  PutLe16(header, static_cast<std::uint16_t>(channels));
  PutLe32(header, static_cast<std::uint32_t>(sample_rate));
  // Bytes per second: 44100 Hz in stereo gives 176400, with 4 bytes per sample frame in the next
  // field.
  PutLe32(header,
          static_cast<std::uint32_t>(sample_rate) * 2u * static_cast<std::uint32_t>(channels));
  PutLe16(header, static_cast<std::uint16_t>(2 * channels));
  PutLe16(header, 16);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  PutLe32(header, static_cast<std::uint32_t>(data_bytes));

  std::vector<std::uint8_t> body;
  body.reserve(static_cast<std::size_t>(data_bytes));
  for (const std::int16_t s : samples) PutLe16(body, static_cast<std::uint16_t>(s));

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
  ok = ok && std::fwrite(body.data(), 1, body.size(), f) == body.size();
  // fclose comes first so that the file is closed even after a failed write.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace vorn::render
