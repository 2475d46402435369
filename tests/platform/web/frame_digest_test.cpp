/*
 * Feeds identical pixel runs to FrameDigest and render::PixelHash and compares their hex texts,
 * for several run lengths and for no input at all.
 */
#include "platform/web/frame_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "trace.h"

namespace vorn::web {
namespace {

// The page's digest is the recorder's, however the pixels come in pieces.
TEST(FrameDigest, EqualsTheRecordersPixelDigest) {
  std::vector<std::uint32_t> pixels(1000);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
  }
  for (const std::size_t piece : {1u, 3u, 4u, 7u, 1000u}) {
    FrameDigest page;
    render::PixelHash recorder;
    for (std::size_t at = 0; at < pixels.size(); at += piece) {
      // The last piece may be shorter: 1000 pixels in sevens end with 6, in threes with 1.
      const std::size_t n = std::min(piece, pixels.size() - at);
      page.Add({pixels.data() + at, n});
      recorder.Add({pixels.data() + at, n});
    }
    EXPECT_EQ(page.Hex(), recorder.Hex()) << "pieces of " << piece;
  }
  EXPECT_EQ(FrameDigest().Hex(), render::PixelHash().Hex());
  FrameDigest one;
  // pixels[0] is 0, since i is 0 there, so even a single zero pixel must change the digest from
  // the empty one.
  one.Add({pixels.data(), 1});
  EXPECT_NE(one.Hex(), FrameDigest().Hex());
}

}  // namespace
}  // namespace vorn::web
