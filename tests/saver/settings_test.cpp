/*
 * Checks how saver settings are turned from stored values into numbers, flags and texts, and back.
 * Each test puts raw values into an in-memory backend, wraps it in a TRegIniFile and calls either
 * the typed readers and writers or the functions that handle a whole group of settings. The
 * backend also logs the names read and written, which lets the tests pin the order of access as
 * well as the results. Values that cannot be parsed are expected to give the caller's default, not
 * an error.
 */
#include "saver/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "saver/memory_settings.h"
#include "saver/scene_settings.h"

namespace vorn::saver {
namespace {

constexpr const char* kSection = kSettingsSection;

// A stored value: text, a value of another kind, or nothing.
struct Stored {
  enum Kind { kMissing, kText, kNonText } kind = kMissing;
  std::string text;
};
Stored Text(std::string t) {
  return {Stored::kText, std::move(t)};
}
// A complete value in its default state, used in the tables; the enumerator of the same name
// inside Stored is only its kind.
const Stored kMissing{};
const Stored kNonText{Stored::kNonText, {}};

// For a missing value neither condition holds and the store stays untouched, so the reader meets a
// name that was never written.
void Put(MemorySettings& store, const char* name, const Stored& value) {
  if (value.kind == Stored::kText) store.Set(kSection, name, value.text);
  if (value.kind == Stored::kNonText) store.SetNonText(kSection, name);
}

// A dollar sign or 0x introduces hexadecimal, so "$A" gives 10 and "0x10" gives 16. The text must
// be a number as a whole: "12ab" gives the default 5, not 12, and a leading space is refused too.
TEST(SettingsTest, ReadIntegerTakesTheIntegerSyntaxAndFallsBackToTheDefault) {
  struct Case {
    Stored stored;
    std::int32_t expected;
  };
  const Case cases[] = {
      {Text("7"), 7}, {Text("fast"), 5}, {Text("$A"), 10},  {Text("-1"), -1}, {Text("0x10"), 16},
      {Text(""), 5},  {Text(" 7"), 5},   {Text("12ab"), 5}, {kMissing, 5},    {kNonText, 5},
  };
  for (const Case& c : cases) {
    // A new backend for each case, so that nothing stored by an earlier row can stand in for a
    // missing value.
    MemorySettings backend;
    Put(backend, kSpeedName, c.stored);
    TRegIniFile store(backend);
    EXPECT_EQ(store.ReadInteger(kSection, kSpeedName, 5), c.expected)
        << '"' << c.stored.text << '"';
  }
}

// Each value is read with both defaults. Equal results mean the stored value decided, as for "2";
// results that follow the default, as for "yes", mean it was not an integer and was ignored.
TEST(SettingsTest, ReadBoolIsTrueForEveryIntegerButZero) {
  struct Case {
    Stored stored;
    bool with_default_false;
    bool with_default_true;
  };
  const Case cases[] = {
      {Text("1"), true, true},  {Text("0"), false, false},  {Text("2"), true, true},
      {Text("-1"), true, true}, {Text("yes"), false, true}, {Text(""), false, true},
      {kMissing, false, true},  {kNonText, false, true},
  };
  for (const Case& c : cases) {
    MemorySettings backend;
    Put(backend, kSoundName, c.stored);
    TRegIniFile store(backend);
    EXPECT_EQ(store.ReadBool(kSection, kSoundName, false), c.with_default_false)
        << '"' << c.stored.text << '"';
    EXPECT_EQ(store.ReadBool(kSection, kSoundName, true), c.with_default_true)
        << '"' << c.stored.text << '"';
  }
}

// An empty text counts as stored and comes back empty, whereas a missing name or a value that is
// not text gives the default "x".
TEST(SettingsTest, ReadStringGivesStoredTextEvenEmptyAndDefaultOtherwise) {
  MemorySettings backend;
  backend.Set(kSection, kBackgroundFileName, "c:\\pics\\sky.bmp");
  backend.Set(kSection, kBmpFileName, "");
  backend.SetNonText(kSection, kBmpFolderName);
  TRegIniFile store(backend);
  EXPECT_EQ(store.ReadString(kSection, kBackgroundFileName, "x"), "c:\\pics\\sky.bmp");
  EXPECT_EQ(store.ReadString(kSection, kBmpFileName, "x"), "");
  EXPECT_EQ(store.ReadString(kSection, kBmpFolderName, "x"), "x");
  EXPECT_EQ(store.ReadString(kSection, kBackgroundFolderName, "x"), "x");
  // Another section is another place.
  EXPECT_EQ(store.ReadString("Other", kBackgroundFileName, "x"), "x");
}

TEST(SettingsTest, WritesStoreTextForms) {
  MemorySettings backend;
  TRegIniFile store(backend);
  ASSERT_TRUE(store.WriteInteger(kSection, "a", 5));
  ASSERT_TRUE(store.WriteInteger(kSection, "b", -1));
  // The smallest 32-bit integer has no positive counterpart in that type, so a writer that negated
  // it before printing the digits would overflow.
  ASSERT_TRUE(store.WriteInteger(kSection, "c", INT32_MIN));
  ASSERT_TRUE(store.WriteBool(kSection, "d", true));
  ASSERT_TRUE(store.WriteBool(kSection, "e", false));
  // The spaces at both ends must survive, since strings are stored without trimming.
  ASSERT_TRUE(store.WriteString(kSection, "f", " as is "));
  EXPECT_EQ(backend.Get(kSection, "a"), "5");
  EXPECT_EQ(backend.Get(kSection, "b"), "-1");
  EXPECT_EQ(backend.Get(kSection, "c"), "-2147483648");
  EXPECT_EQ(backend.Get(kSection, "d"), "1");
  EXPECT_EQ(backend.Get(kSection, "e"), "0");
  EXPECT_EQ(backend.Get(kSection, "f"), " as is ");
}

// Reading from an empty store must equal a default-constructed SaverSettings, so a default changed
// in the struct has to be changed in the reader as well.
TEST(SettingsTest, FreshStoreGivesEveryReaderItsDefaults) {
  MemorySettings backend;
  TRegIniFile store(backend);
  EXPECT_EQ(ReadDialogSettings(store), SaverSettings{});
  const SaverSettings defaults;
  EXPECT_EQ(defaults.Speed, 5);
  EXPECT_FALSE(defaults.SB);
  EXPECT_EQ(defaults.Type_Scrren, 0);
  EXPECT_EQ(ReadThreadSettings(store), (ThreadSettings{0, "", 5}));
  EXPECT_FALSE(ReadSoundSetting(store));
  EXPECT_EQ(backend.size(), 0u);  // reading stores nothing
}

TEST(SettingsTest, ReadersTouchTheirValuesInTheirOrder) {
  MemorySettings backend;
  TRegIniFile store(backend);
  ReadDialogSettings(store);
  EXPECT_EQ(backend.reads(),
            (std::vector<std::string>{"Speed", "SB", "NameFileBmp", "DirNameFileBmp",
                                      "DirNameFile_Background", "NameFile_Background",
                                      "Type_Scrren", "Zoom"}));
  // Without this the log would still hold the eight names of the dialog's reads ahead of the
  // thread's three.
  backend.ClearLog();
  ReadThreadSettings(store);
  EXPECT_EQ(backend.reads(),
            (std::vector<std::string>{"Type_Scrren", "NameFile_Background", "Speed"}));
}

// The dialog and the thread read the same stored values, so both must turn "$A" into 10. The -1
// for Type_Scrren comes through unclamped, unlike Zoom, which has a fixed range.
TEST(SettingsTest, StoredValuesReadBackThroughTheDialogAndTheThread) {
  MemorySettings backend;
  backend.Set(kSection, "Speed", "$A");
  backend.Set(kSection, "SB", "1");
  backend.Set(kSection, "Type_Scrren", "-1");
  backend.Set(kSection, "NameFile_Background", "c:\\a.bmp");
  backend.Set(kSection, "DirNameFile_Background", "c:\\");
  backend.Set(kSection, "NameFileBmp", "n");
  backend.Set(kSection, "DirNameFileBmp", "d");
  TRegIniFile store(backend);
  // The values here follow the order of the struct's fields, which is not the order in which they
  // are read or written. Zoom is left out of the list and so takes its default, matching the store
  // without a Zoom value.
  EXPECT_EQ(ReadDialogSettings(store),
            (SaverSettings{10, true, -1, "c:\\a.bmp", "c:\\", "n", "d"}));
  EXPECT_EQ(ReadThreadSettings(store), (ThreadSettings{-1, "c:\\a.bmp", 10}));
  EXPECT_TRUE(ReadSoundSetting(store));
}

// Defaults are written out too, so after one call all eight names exist. Get returns an optional,
// which makes an empty text different from a name that was never stored.
TEST(SettingsTest, OkWritesAllSevenValuesInOrderAsTextThenZoom) {
  MemorySettings backend;
  TRegIniFile store(backend);
  ASSERT_TRUE(WriteDialogSettings(store, SaverSettings{}));
  EXPECT_EQ(backend.writes(),
            (std::vector<std::string>{"Speed", "SB", "NameFileBmp", "DirNameFileBmp",
                                      "DirNameFile_Background", "NameFile_Background",
                                      "Type_Scrren", "Zoom"}));
  EXPECT_EQ(backend.Get(kSection, "Speed"), "5");
  EXPECT_EQ(backend.Get(kSection, "SB"), "0");
  EXPECT_EQ(backend.Get(kSection, "NameFileBmp"), "");  // untouched texts exist, empty
  EXPECT_EQ(backend.Get(kSection, "DirNameFileBmp"), "");
  EXPECT_EQ(backend.Get(kSection, "Type_Scrren"), "0");
  EXPECT_EQ(backend.Get(kSection, "Zoom"), "0");
  EXPECT_EQ(backend.size(), 8u);
}

TEST(SettingsTest, AFailedWriteEndsTheSequence) {
  MemorySettings backend;
  // Two writes succeed and the third fails. That one would be NameFileBmp, so it and the five
  // names after it must be absent from the log.
  backend.FailWritesAfter(2);
  TRegIniFile store(backend);
  EXPECT_FALSE(WriteDialogSettings(store, SaverSettings{}));
  EXPECT_EQ(backend.writes(), (std::vector<std::string>{"Speed", "SB"}));
  EXPECT_EQ(backend.Get(kSection, "NameFileBmp"), std::nullopt);
}

// Numbers outside 0 to 2 move to the nearer end, so "3" and 2147483647 give 2 and "-1" gives 0.
// Text that is no integer gives 0, even "2x", whose first character would be a valid choice.
TEST(SettingsTest, ZoomReadsClampedWithBrokenValuesAsAsDesigned) {
  struct Case {
    Stored stored;
    std::int32_t expected;
  };
  const Case cases[] = {
      {kMissing, 0},  {kNonText, 0},   {Text(""), 0},   {Text("fill"), 0},
      {Text("0"), 0}, {Text("1"), 1},  {Text("2"), 2},  {Text("$2"), 2},
      {Text("3"), 2}, {Text("-1"), 0}, {Text("2x"), 0}, {Text("2147483647"), 2},
  };
  for (const Case& c : cases) {
    MemorySettings backend;
    Put(backend, kZoomName, c.stored);
    TRegIniFile store(backend);
    EXPECT_EQ(ReadZoomSetting(store), c.expected) << c.stored.text;
    EXPECT_EQ(ReadDialogSettings(store).Zoom, c.expected) << c.stored.text;
  }
  // The conversion to a mode limits its argument itself, so it can be given a number that has not
  // passed through the reader: 9 becomes Fill and -9 AsDesigned.
  EXPECT_EQ(ZoomModeOf(1), ZoomMode::Sharp);
  EXPECT_EQ(ZoomModeOf(9), ZoomMode::Fill);
  EXPECT_EQ(ZoomModeOf(-9), ZoomMode::AsDesigned);
}

TEST(SettingsTest, ZoomWrittenByOkReadsBack) {
  MemorySettings backend;
  TRegIniFile store(backend);
  SaverSettings chosen;
  chosen.Zoom = 2;
  ASSERT_TRUE(WriteDialogSettings(store, chosen));
  EXPECT_EQ(backend.Get(kSection, "Zoom"), "2");
  // Compares the whole struct, so the seven values left at their defaults must survive the round
  // trip as well as Zoom.
  EXPECT_EQ(ReadDialogSettings(store), chosen);
}

TEST(SettingsTest, NamesAndSectionsIgnoreAsciiCaseLikeTheRegistry) {
  MemorySettings backend;
  // Both the section and the name are stored in lower case and then read through the usual
  // constants.
  backend.Set("screen saver", "speed", "3");
  TRegIniFile store(backend);
  EXPECT_EQ(store.ReadInteger(kSection, kSpeedName, 5), 3);
}

// SceneSettings is built once and sees values stored afterwards, so it reads the backend at each
// call. "on" is not an integer and follows the default, just like "yes" in ReadBool.
TEST(SettingsTest, TheSceneFormReadsSoundThroughTheSameRules) {
  MemorySettings backend;
  SceneSettings scene(backend);
  EXPECT_FALSE(scene.ReadBool(kSection, kSoundName, false));  // missing
  backend.Set(kSection, kSoundName, "$1");
  EXPECT_TRUE(scene.ReadBool(kSection, kSoundName, false));
  backend.Set(kSection, kSoundName, "on");
  EXPECT_TRUE(scene.ReadBool(kSection, kSoundName, true));
  EXPECT_FALSE(scene.ReadBool(kSection, kSoundName, false));
}

}  // namespace
}  // namespace vorn::saver
