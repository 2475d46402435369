#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vorn::wayland {

ShmBuffer::ShmBuffer(wl_shm* shm, std::int32_t width, std::int32_t height, std::int32_t stride,
                     std::uint32_t format) {
  // Every format used here has 4 bytes a pixel: a row needs at least that many.
  if (shm == nullptr || width <= 0 || height <= 0 || stride / 4 < width) return;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("vorn", MFD_CLOEXEC);
  if (fd < 0) return;
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
    pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    close(fd);
    return;
  }
  // The pool only serves to make the one buffer; the buffer keeps the memory it names.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  close(fd);
  wl_buffer* buffer =
      pool != nullptr ? wl_shm_pool_create_buffer(pool, 0, width, height, stride, format) : nullptr;
  if (pool != nullptr) wl_shm_pool_destroy(pool);
  if (buffer == nullptr) {
    munmap(pixels, size);
    return;
  }
  buffer_ = buffer;
  pixels_ = pixels;
  size_ = size;
}

ShmBuffer::~ShmBuffer() {
  if (buffer_ == nullptr) return;
  wl_buffer_destroy(buffer_);
  munmap(pixels_, size_);
}

}  // namespace vorn::wayland
