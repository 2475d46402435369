/*
 * Drives the state behind the settings dialog without a window: Load fills it from an in-memory
 * store, the setters stand for the user's edits, and WriteOnOk puts the result back. Pictures come
 * from a fake that also notes what it was asked for, so a test can check the loading as well as
 * the outcome. Open loads a state and then empties the backend's write log, which leaves later
 * entries to OK alone. Stored values, and the picture they name, must therefore be in place before
 * Open is called.
 */
#include "saver/config_dialog_state.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "saver/memory_settings.h"

namespace vorn::saver {
namespace {

constexpr const char* kSection = kSettingsSection;
constexpr gfx::Color kPic = gfx::Rgb(200, 100, 50);
constexpr gfx::Color kScreen = gfx::Rgb(0, 0, 255);
constexpr gfx::Color kBuiltIn = gfx::Rgb(10, 20, 30);

class FakePictures final : public PictureFiles {
 public:
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  // The path is noted before the lookup, so a failed attempt counts too. An unknown path and a
  // known one holding nullopt give the same empty answer; Exists is what tells them apart.
  std::optional<gfx::Bitmap> Load(const std::string& path) override {
    loaded.push_back(path);
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::optional<gfx::Bitmap>> files;  // nullopt: there, not a bitmap
  std::vector<std::string> loaded;
};

class FixedScreen final : public ScreenCapture {
 public:
  // One flat colour, in a size unlike the panel's: however the capture is scaled, the expected
  // result is a panel of that same colour.
  gfx::Bitmap CaptureScreen() override { return gfx::Bitmap(64, 48, kScreen); }
};

// Spelled out as literals rather than through the name constants, so that a changed constant fails
// here too. These names are the keys under which users' settings are already found, odd spelling
// included.
const std::vector<std::string> kWriteOrder = {"Speed",
                                              "SB",
                                              "NameFileBmp",
                                              "DirNameFileBmp",
                                              "DirNameFile_Background",
                                              "NameFile_Background",
                                              "Type_Scrren",
                                              "Zoom"};

class ConfigDialogStateTest : public ::testing::Test {
 protected:
  // The returned state works on the fixture's own pictures_, and tests that go on to press OK open
  // a second store on the same backend_.
  ConfigDialogState Open() {
    ConfigDialogState state(pictures_);
    TRegIniFile store(backend_);
    state.Load(store);
    // Without this, the checks on writes() would also depend on what the setup did before the
    // dialog opened.
    backend_.ClearLog();
    return state;
  }
  void Store(const char* name, const char* text) { backend_.Set(kSection, name, text); }
  std::optional<std::string> Stored(const char* name) { return backend_.Get(kSection, name); }

  MemorySettings backend_;
  FakePictures pictures_;
};

TEST_F(ConfigDialogStateTest, FreshStoreShowsTheDefaults) {
  const ConfigDialogState state = Open();
  EXPECT_EQ(state.SpeedBarPosition(), 5);
  EXPECT_FALSE(state.SoundChecked());
  EXPECT_EQ(state.BackgroundChoice(), 0);
  EXPECT_FALSE(state.ChoosePictureEnabled());
  EXPECT_EQ(state.Preview(), PreviewShows::Nothing);
  EXPECT_TRUE(state.PreviewPicture().empty());
  EXPECT_TRUE(pictures_.loaded.empty());
}

// Clamping happens on loading, so pressing OK without an edit already changes an out-of-range
// store: a speed of "12" shows as 10 and is written back as "10".
TEST_F(ConfigDialogStateTest, StoredValuesAreClampedAndOkStoresTheClampedOnes) {
  struct Case {
    const char* speed;
    const char* kind;
    std::int32_t bar, choice;
    const char* stored_speed;
    const char* stored_kind;
  };
  // Speed is held to 0..10 and the background kind to -1..3, so "7" becomes 3 and "-5" becomes -1.
  // Text that is no number gives the default, 5 for "fast", while "$A" and "0x1" are read as
  // hexadecimal 10 and 1.
  const Case cases[] = {
      {"12", "7", 10, 3, "10", "3"},    {"-3", "-1", 0, -1, "0", "-1"},  {"7", "2", 7, 2, "7", "2"},
      {"fast", "-5", 5, -1, "5", "-1"}, {"$A", "0x1", 10, 1, "10", "1"}, {"0", "3", 0, 3, "0", "3"},
  };
  for (const Case& c : cases) {
    // A backend of its own for each case, because OK writes the whole state and would leave values
    // behind for the next one.
    MemorySettings backend;
    backend.Set(kSection, kSpeedName, c.speed);
    backend.Set(kSection, kBackgroundKindName, c.kind);
    ConfigDialogState state(pictures_);
    TRegIniFile store(backend);
    state.Load(store);
    EXPECT_EQ(state.SpeedBarPosition(), c.bar) << c.speed;
    EXPECT_EQ(state.BackgroundChoice(), c.choice) << c.kind;
    ASSERT_TRUE(state.WriteOnOk(store));
    EXPECT_EQ(backend.Get(kSection, kSpeedName), c.stored_speed) << c.speed;
    EXPECT_EQ(backend.Get(kSection, kBackgroundKindName), c.stored_kind) << c.kind;
  }
}

TEST_F(ConfigDialogStateTest, ChoiceDecidesTheButtonAndThePreview) {
  ConfigDialogState state = Open();
  struct Case {
    std::int32_t index;
    std::int32_t choice;
    bool button;
    PreviewShows preview;
  };
  const Case cases[] = {
      {2, 2, true, PreviewShows::Picture},  {0, 0, false, PreviewShows::Nothing},
      {1, 1, false, PreviewShows::Desktop}, {3, 3, false, PreviewShows::BuiltIn},
      {9, 3, false, PreviewShows::BuiltIn}, {-4, -1, false, PreviewShows::Nothing},
  };
  // One state goes through all the cases, so each choice must also undo what the one before it
  // set: after index 2 enabled the button, index 0 has to disable it. Indexes outside the range
  // are clamped, 9 to 3 and -4 to -1.
  for (const Case& c : cases) {
    state.SelectBackground(c.index);
    EXPECT_EQ(state.BackgroundChoice(), c.choice) << c.index;
    EXPECT_EQ(state.ChoosePictureEnabled(), c.button) << c.index;
    EXPECT_EQ(state.Preview(), c.preview) << c.index;
  }
}

TEST_F(ConfigDialogStateTest, StoredPicturesKindOpensWithTheButtonEnabledAndThePictureLoaded) {
  Store(kBackgroundKindName, "2");
  Store(kBackgroundFileName, "c:\\pics\\sky.bmp");
  pictures_.files["c:\\pics\\sky.bmp"] = gfx::Bitmap(8, 6, kPic);
  ConfigDialogState state = Open();
  EXPECT_TRUE(state.ChoosePictureEnabled());
  EXPECT_EQ(state.PreviewPicture(), gfx::Bitmap(8, 6, kPic));
  state.SelectBackground(0);  // "Black" disables it again
  EXPECT_FALSE(state.ChoosePictureEnabled());
}

TEST_F(ConfigDialogStateTest, AStoredPictureThatIsGoneOrBrokenLeavesThePreviewEmpty) {
  for (const bool there : {false, true}) {
    FakePictures pictures;
    // Assigning nullopt still creates the map entry, so Exists answers true while Load gives no
    // picture. That is the broken file; without the entry the file is gone.
    if (there) pictures.files["c:\\broken.bmp"] = std::nullopt;
    MemorySettings backend;
    backend.Set(kSection, kBackgroundFileName, "c:\\broken.bmp");
    backend.Set(kSection, kBackgroundKindName, "2");
    ConfigDialogState state(pictures);
    TRegIniFile store(backend);
    state.Load(store);
    EXPECT_TRUE(state.PreviewPicture().empty()) << there;
    EXPECT_EQ(pictures.loaded.size(), there ? 1u : 0u);      // a missing file is not even tried
    EXPECT_EQ(state.NameFile_Background, "c:\\broken.bmp");  // still stored back on OK
  }
}

TEST_F(ConfigDialogStateTest, OkWithoutChangesWritesAllSevenInOrder) {
  Store(kBmpFileName, "keep.bmp");
  Store(kSoundName, "1");
  ConfigDialogState state = Open();
  TRegIniFile store(backend_);
  ASSERT_TRUE(state.WriteOnOk(store));
  // Unchanged values are written as well, in this fixed order.
  EXPECT_EQ(backend_.writes(), kWriteOrder);
  EXPECT_EQ(Stored(kSpeedName), "5");
  EXPECT_EQ(Stored(kSoundName), "1");
  EXPECT_EQ(Stored(kBmpFileName), "keep.bmp");
  // Names that were not in the store are created with their defaults: empty text for the paths,
  // "0" for kind and zoom.
  EXPECT_EQ(Stored(kBmpFolderName), "");
  EXPECT_EQ(Stored(kBackgroundFolderName), "");
  EXPECT_EQ(Stored(kBackgroundFileName), "");
  EXPECT_EQ(Stored(kBackgroundKindName), "0");
  EXPECT_EQ(Stored(kZoomName), "0");
}

// The zoom choice is held to 0..2 on loading and on editing alike: "7" loads as 2 and -3 becomes
// 0.
TEST_F(ConfigDialogStateTest, ZoomChoiceLoadsClampedAndIsStoredByOk) {
  Store(kZoomName, "7");
  ConfigDialogState state = Open();
  EXPECT_EQ(state.ZoomChoice(), 2);
  state.SelectZoom(1);
  EXPECT_EQ(state.ZoomChoice(), 1);
  state.SelectZoom(-3);
  EXPECT_EQ(state.ZoomChoice(), 0);
  // Back to 1 before OK, so the stored "1" differs from the loaded text, its clamped form and the
  // lower limit.
  state.SelectZoom(1);
  TRegIniFile store(backend_);
  ASSERT_TRUE(state.WriteOnOk(store));
  EXPECT_EQ(Stored(kZoomName), "1");
}

TEST_F(ConfigDialogStateTest, EditsAreStoredOnlyByOk) {
  pictures_.files["c:\\new\\a.bmp"] = gfx::Bitmap(4, 4, kPic);
  ConfigDialogState state = Open();
  state.SetSpeed(9);
  state.SetSound(true);
  // The kind has to be chosen separately: the stored "2" below comes from this call.
  state.SelectBackground(2);
  state.ChooserOpening();
  state.ChooserClosed("c:\\new\\a.bmp");
  EXPECT_TRUE(backend_.writes().empty());  // Cancel now would leave the store untouched

  TRegIniFile store(backend_);
  ASSERT_TRUE(state.WriteOnOk(store));
  EXPECT_EQ(Stored(kSpeedName), "9");
  EXPECT_EQ(Stored(kSoundName), "1");
  EXPECT_EQ(Stored(kBackgroundKindName), "2");
  EXPECT_EQ(Stored(kBackgroundFileName), "c:\\new\\a.bmp");
  // The folder is derived from the confirmed file name and keeps its closing separator.
  EXPECT_EQ(Stored(kBackgroundFolderName), "c:\\new\\");
}

TEST_F(ConfigDialogStateTest, SpeedBarClampsEdits) {
  ConfigDialogState state = Open();
  state.SetSpeed(11);
  EXPECT_EQ(state.SpeedBarPosition(), 10);
  state.SetSpeed(-1);
  EXPECT_EQ(state.SpeedBarPosition(), 0);
}

TEST_F(ConfigDialogStateTest, PictureChooserRemembersFolders) {
  Store(kBackgroundFolderName, "d:\\stored\\");
  pictures_.files["e:\\x\\one.bmp"] = gfx::Bitmap(2, 2, kPic);
  ConfigDialogState state = Open();
  // The stored folder does not count yet; ChooserOpening takes it over, and until then the
  // built-in start folder is reported.
  EXPECT_EQ(state.ChooserInitialFolder(), "c:\\");

  // The stored folder is where the chooser opens.
  EXPECT_EQ(state.ChooserOpening(), "d:\\stored\\");
  // Cancelled before any file was confirmed: the remembered folder is emptied...
  state.ChooserClosed("");
  // The folder to be stored and the folder the chooser opens in are two separate values. A cancel
  // empties the first and leaves the second alone.
  EXPECT_EQ(state.DirNameFile_Background, "");
  EXPECT_EQ(state.NameFile_Background, "");
  // ...and the chooser keeps opening where it opened last.
  EXPECT_EQ(state.ChooserOpening(), "d:\\stored\\");

  // A confirmed file gives its folder and is loaded.
  state.ChooserClosed("e:\\x\\one.bmp");
  EXPECT_EQ(state.NameFile_Background, "e:\\x\\one.bmp");
  EXPECT_EQ(state.DirNameFile_Background, "e:\\x\\");
  EXPECT_EQ(state.PreviewPicture(), gfx::Bitmap(2, 2, kPic));
  EXPECT_EQ(state.ChooserFileName(), "e:\\x\\one.bmp");

  // A later cancel keeps the last confirmed file's folder.
  EXPECT_EQ(state.ChooserOpening(), "e:\\x\\");
  // Same call as the first cancel but another result: the folder follows the last confirmed file,
  // which did not exist then and is one.bmp now.
  state.ChooserClosed("");
  EXPECT_EQ(state.DirNameFile_Background, "e:\\x\\");
  EXPECT_EQ(state.NameFile_Background, "e:\\x\\one.bmp");
}

// Cancelling the chooser is not the same as not opening it: the emptied folder reaches the store
// if the dialog is then left with OK.
TEST_F(ConfigDialogStateTest, CancelledFirstChoiceStoresAnEmptyFolderOnOk) {
  Store(kBackgroundFolderName, "d:\\stored\\");
  ConfigDialogState state = Open();
  state.ChooserOpening();
  state.ChooserClosed("");
  TRegIniFile store(backend_);
  ASSERT_TRUE(state.WriteOnOk(store));
  EXPECT_EQ(Stored(kBackgroundFolderName), "");
}

TEST_F(ConfigDialogStateTest, AChosenFileThatIsNoBitmapEmptiesThePreview) {
  pictures_.files["c:\\good.bmp"] = gfx::Bitmap(2, 2, kPic);
  pictures_.files["c:\\bad.bmp"] = std::nullopt;
  ConfigDialogState state = Open();
  // A good picture comes first, so that the empty preview afterwards must be the work of the
  // failed load and not the starting state.
  state.ChooserClosed("c:\\good.bmp");
  ASSERT_FALSE(state.PreviewPicture().empty());
  state.ChooserClosed("c:\\bad.bmp");
  EXPECT_TRUE(state.PreviewPicture().empty());
  // The name is kept although the picture could not be read, so OK would store it.
  EXPECT_EQ(state.NameFile_Background, "c:\\bad.bmp");
  EXPECT_EQ(state.DirNameFile_Background, "c:\\");
}

TEST(FolderPartTest, KeepsEverythingUpToTheLastSeparator) {
  struct Case {
    const char* name;
    const char* folder;
  };
  // Both slashes count as separators. A colon counts only behind a drive letter at the start:
  // "c:a.bmp" gives "c:", but "1:a" gives nothing, and the colon in "my:pic.bmp" does not move the
  // cut past "/home/u/".
  const Case cases[] = {
      {"c:\\pics\\a.bmp", "c:\\pics\\"},
      {"/home/u/a.bmp", "/home/u/"},
      {"c:a.bmp", "c:"},
      {"a.bmp", ""},
      {"", ""},
      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"/home/u/my:pic.bmp", "/home/u/"},
      {"1:a", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderPart(c.name), c.folder) << c.name;
}

// The sources are flat colours of different sizes, so comparing the whole panel shows that each
// fills it to the edges. The square 10 x 10 picture covers 298 x 224, which means proportions are
// not kept here.
TEST(PaintPreviewPanelTest, EachChoiceScalesItsSourceIntoTheBlackPanel) {
  FakePictures pictures;
  pictures.files["p.bmp"] = gfx::Bitmap(10, 10, kPic);
  ConfigDialogState state(pictures);
  FixedScreen screen;
  const gfx::Bitmap built_in(800, 600, kBuiltIn);

  struct Case {
    std::int32_t choice;
    bool picture_loaded;
    gfx::Color everywhere;
  };
  const Case cases[] = {
      {0, true, gfx::kBlack}, {-1, true, gfx::kBlack}, {1, true, kScreen},
      {2, true, kPic},        {2, false, gfx::kBlack}, {3, true, kBuiltIn},
  };
  for (const Case& c : cases) {
    // A new state for each case, since a picture once loaded would stay for the case that needs
    // none.
    ConfigDialogState s(pictures);
    if (c.picture_loaded) s.ChooserClosed("p.bmp");
    s.SelectBackground(c.choice);
    gfx::Bitmap panel(298, 224, gfx::kYellow);  // whatever was painted before
    PaintPreviewPanel(panel, s, screen, built_in);
    EXPECT_EQ(panel, gfx::Bitmap(298, 224, c.everywhere)) << c.choice << " " << c.picture_loaded;
  }
}

}  // namespace
}  // namespace vorn::saver
