#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace vorn::wayland {

// A buffer in memory shared with the compositor: an anonymous file mapped here and handed to
// the compositor as one wl_buffer of the given size, stride (bytes a row) and wl_shm format,
// one of 4 bytes a pixel. The buffer's
// events come on the queue of `shm`. Lets go of both when it goes; ok() is false (and
// nothing is held) when the memory or the buffer could not be made.
class ShmBuffer {
 public:
  ShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height, std::int32_t stride,
            std::uint32_t format);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  bool ok() const { return buffer_ != nullptr; }
  wl_buffer* buffer() const { return buffer_; }
  unsigned char* pixels() const { return static_cast<unsigned char*>(pixels_); }
  std::size_t size() const { return size_; }

 private:
  wl_buffer* buffer_ = nullptr;
  void* pixels_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vorn::wayland
