// The scene form's pictures and sounds, decoded from the assets built into the program.
// Apart from the form itself so that only programs that load them need the assets linked.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "gfx/bmp.h"
#include "scene/assets.h"
#include "scene/scene_host.h"

namespace vorn::scene {

namespace {

// Null marks an id that is no picture, and DecodeBuiltInPicture refuses it before reading any
// data. A new picture id needs a case here or it is refused too.
const char* PictureName(AssetId id) {
  switch (id) {
    case AssetId::kMainSheet:
      return "main sheet";
    case AssetId::kBirthStrip:
      return "birth strip";
    case AssetId::kBackground:
      return "background";
    case AssetId::kTitle:
      return "title";
    default:
      return nullptr;
  }
}

}  // namespace

gfx::Bitmap DecodeBuiltInPicture(AssetId id) {
  const char* name = PictureName(id);
  if (name == nullptr) throw std::runtime_error("built-in asset is no picture");
  gfx::BmpReadResult result = gfx::ReadBmp(AssetData(id));
  if (!result.ok()) {
    throw std::runtime_error(std::string("built-in picture ") + name + ": " + result.error());
  }
  // The bitmap is a member of a local result, so without the move its pixels would be copied.
  return std::move(result.value().bitmap);
}

// Each picture is stored once decoded, so a throw leaves the earlier ones replaced and the later
// ones untouched.
void LoadBuiltInPictures(TDlg_Vorn& form) {
  form.Image1 = DecodeBuiltInPicture(AssetId::kMainSheet);
  form.Image3 = DecodeBuiltInPicture(AssetId::kBirthStrip);
  form.Image4 = DecodeBuiltInPicture(AssetId::kBackground);
  form.Image5 = DecodeBuiltInPicture(AssetId::kTitle);
}

void LoadBuiltInSounds(TDlg_Vorn& form) {
  for (int item = 0; item < audio::SoundList::kItemCount; ++item) {
    // Relies on the sound ids being consecutive in item order: kSound0 is 4, so item 3 gives 7,
    // kSound3.
    const auto id = static_cast<AssetId>(static_cast<int>(AssetId::kSound0) + item);
    if (!form.DXWaveList1.Load(item, AssetData(id))) {
      throw std::runtime_error("built-in sound " + std::to_string(item) + " cannot be read");
    }
  }
}

// A picture that fails throws before any sound is loaded.
void LoadBuiltInAssets(TDlg_Vorn& form) {
  LoadBuiltInPictures(form);
  LoadBuiltInSounds(form);
}

// Decodes the main sheet alone, so no other asset can make it fail.
std::unique_ptr<TDlg_Vorn> CreatePreviewForm(const Desktop& desktop) {
  auto form = std::make_unique<TDlg_Vorn>(&desktop);
  form->Image1 = DecodeBuiltInPicture(AssetId::kMainSheet);
  return form;
}

}  // namespace vorn::scene
