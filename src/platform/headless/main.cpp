// vorn-render: the headless recorder. The scene comes with the game; for now it only
// proves that the built-in assets are linked in.
#include <cstdio>

#include "scene/assets.h"

int main() {
  for (int i = 0; i < vorn::scene::kAssetCount; ++i) {
    const auto data = vorn::scene::AssetData(static_cast<vorn::scene::AssetId>(i));
    std::printf("asset %d: %zu bytes\n", i, data.size());
  }
  return 0;
}
