// The scene form's pictures and sounds, decoded from the assets built into the program.
// Apart from the form itself so that only programs that load them need the assets linked.
#include <stdexcept>
#include <string>

#include "gfx/bmp.h"
#include "scene/assets.h"
#include "scene/scene_host.h"

namespace vorn::scene {

namespace {

gfx::Bitmap DecodePicture(AssetId id, const char* name) {
  gfx::BmpReadResult result = gfx::ReadBmp(AssetData(id));
  if (!result.ok()) {
    throw std::runtime_error(std::string("built-in picture ") + name + ": " + result.error());
  }
  return std::move(result.value().bitmap);
}

}  // namespace

void LoadBuiltInAssets(TDlg_Vorn& form) {
  form.Image1 = DecodePicture(AssetId::kMainSheet, "main sheet");
  form.Image3 = DecodePicture(AssetId::kBirthStrip, "birth strip");
  form.Image4 = DecodePicture(AssetId::kBackground, "background");
  form.Image5 = DecodePicture(AssetId::kTitle, "title");
  for (int item = 0; item < audio::SoundList::kItemCount; ++item) {
    const auto id = static_cast<AssetId>(static_cast<int>(AssetId::kSound0) + item);
    if (!form.DXWaveList1.Load(item, AssetData(id))) {
      throw std::runtime_error("built-in sound " + std::to_string(item) + " cannot be read");
    }
  }
}

}  // namespace vorn::scene
