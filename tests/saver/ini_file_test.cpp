/*
 * Checks the settings file from the text up: IniDocument parses and edits lines in memory,
 * IniFileSettings reads and writes a real file through it, and IniFileBatch gathers changes until
 * Commit writes them at once. The file tests mostly go through TRegIniFile and the dialog's
 * settings functions, so the rules for broken values are covered along the way. Two promises run
 * through them: whatever cannot be read gives defaults, and a failed write leaves the old file as
 * it was with no leftovers beside it.
 */
#include "saver/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "saver/settings.h"

namespace vorn::saver {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = kSettingsSection;

// A fresh folder of its own for each test, removed afterwards.
class IniFileTest : public ::testing::Test {
 protected:
  IniFileTest() {
    std::random_device device;
    dir_ = fs::temp_directory_path() / ("vorn-ini-test-" + std::to_string(device()));
    fs::create_directories(dir_);
  }
  ~IniFileTest() override {
    // The error code keeps remove_all from throwing; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void WriteText(const fs::path& path, const std::string& text) {
    // Binary, so that the line ends on disk are exactly those in the text; text mode on Windows
    // would turn "\n" into "\r\n" and spoil the comparisons.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The order of a directory listing is not defined. The tests expect a single name, which also
  // proves that no temporary file is left.
  std::vector<std::string> FolderEntries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

TEST(IniDocumentTest, ReadsSectionsAndValuesIgnoringCaseBlanksAndComments) {
  // The text mixes the rules on purpose: a value before any section, a section name in another
  // case and with blanks, a commented-out Speed, a duplicate, lines without a sign or a name, and
  // a last line without a line end.
  const IniDocument doc = IniDocument::Parse(
      "top=ignored\r\n"
      "; comment=1\n"
      "[Other]\n"
      "Speed=1\n"
      "  [ screen saver ]  \n"
      "# Speed=2\n"
      "  speed  =  7  \n"
      "Speed=8\n"
      "Quoted=\" keep \"\n"
      "Half=\"open\n"
      "Empty=\n"
      "no equals sign here\n"
      "=no name\n"
      "[Screen Saver]\n"
      "Second=9");
  EXPECT_EQ(doc.Get(kSection, "Speed"), "7");  // the first one counts
  EXPECT_EQ(doc.Get(kSection, "Quoted"), " keep ");
  // Quotes are taken off in pairs; a single one at the front is part of the value.
  EXPECT_EQ(doc.Get(kSection, "Half"), "\"open");
  EXPECT_EQ(doc.Get(kSection, "Empty"), "");
  EXPECT_EQ(doc.Get(kSection, "Second"), "9");  // a repeated section is read too
  EXPECT_EQ(doc.Get("Other", "Speed"), "1");
  EXPECT_EQ(doc.Get(kSection, "top"), std::nullopt);
  EXPECT_EQ(doc.Get(kSection, "Missing"), std::nullopt);
  EXPECT_EQ(doc.Get("Nowhere", "Speed"), std::nullopt);
}

TEST(IniDocumentTest, EveryValueWithoutLineBreaksRoundTrips) {
  // Values with blanks at the ends or quotes around them would be changed by the parser's trimming
  // and unquoting, so Text has to protect them. The index serves as the name of each value.
  const std::string values[] = {"",    "plain",           " lead",   "trail ",
                                "\"",  "\"quoted\"",      "a\"",     "\"open",
                                "x=y", "; not a comment", "\ttab\t", "c:\\Program Files\\a.bmp"};
  IniDocument doc;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    ASSERT_TRUE(doc.Set(kSection, std::to_string(i), values[i])) << values[i];
  }
  const IniDocument again = IniDocument::Parse(doc.Text());
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(again.Get(kSection, std::to_string(i)), values[i]);
  }
}

// A file whose line ends were converted twice ("\r\r\n") keeps its values through a
// rewrite: the stray carriage return belongs to the line end, not to the value.
TEST(IniDocumentTest, CarriageReturnsAtLineEndsAreNotPartOfTheValue) {
  // Blanks and carriage returns are both trimmed from the end, so "7 x \r" gives "7 x"; the blank
  // inside stays.
  IniDocument doc = IniDocument::Parse("[Screen Saver]\r\r\nSpeed=7 x \r\r\n");
  EXPECT_EQ(doc.Get(kSection, "Speed"), "7 x");
  // Setting another value makes the untouched line go through Text and Parse again.
  ASSERT_TRUE(doc.Set(kSection, "SB", "1"));
  EXPECT_EQ(IniDocument::Parse(doc.Text()).Get(kSection, "Speed"), "7 x");
}

TEST(IniDocumentTest, SetReplacesInPlaceAppendsToTheSectionOrAddsOne) {
  IniDocument doc = IniDocument::Parse(
      "; mine\n"
      "[Screen Saver]\n"
      "SPEED=3\n"
      "Unknown line\n"
      "\n"
      "[Other]\n"
      "x=1\n");
  // The match ignores case, but the line is rewritten with the name as given, so SPEED turns into
  // Speed in the same place.
  ASSERT_TRUE(doc.Set(kSection, "Speed", "7"));
  // A new name goes behind the section's last line with content, before the blank line, so the gap
  // to the next section is kept.
  ASSERT_TRUE(doc.Set(kSection, "SB", "1"));
  ASSERT_TRUE(doc.Set("New", "a", "b"));
  EXPECT_EQ(doc.Text(),
            "; mine\n"
            "[Screen Saver]\n"
            "Speed=7\n"
            "Unknown line\n"
            "SB=1\n"
            "\n"
            "[Other]\n"
            "x=1\n"
            "\n"
            "[New]\n"
            "a=b\n");
}

// Each of these would read back as something else: a line break starts a new line, "a=b" would end
// the name at the sign, a leading blank is trimmed, ";" makes a comment, "[" a section, and "]"
// ends the section name early.
TEST(IniDocumentTest, RefusesWhatCannotBeALine) {
  IniDocument doc;
  EXPECT_FALSE(doc.Set(kSection, "Speed", "1\n2"));
  EXPECT_FALSE(doc.Set(kSection, "Speed", "1\r"));
  EXPECT_FALSE(doc.Set(kSection, "a=b", "1"));
  EXPECT_FALSE(doc.Set(kSection, "", "1"));
  EXPECT_FALSE(doc.Set(kSection, " Speed", "1"));
  EXPECT_FALSE(doc.Set(kSection, ";Speed", "1"));
  EXPECT_FALSE(doc.Set(kSection, "[Speed", "1"));
  EXPECT_FALSE(doc.Set("a]b", "Speed", "1"));
  EXPECT_FALSE(doc.Set("a\nb", "Speed", "1"));
  // Still empty: a refused value must not leave the header of a newly added section behind.
  EXPECT_EQ(doc.Text(), "");
}

TEST_F(IniFileTest, WrittenValuesReadBackThroughTheSettingsRules) {
  // Several missing levels, since the first write has to create them all.
  const fs::path path = dir_ / "made" / "on" / "write" / "settings.ini";
  IniFileSettings backend(path);
  TRegIniFile store(backend);
  EXPECT_EQ(ReadDialogSettings(store), SaverSettings{});  // no file: the defaults
  EXPECT_FALSE(fs::exists(path));                         // and reading made nothing

  // In order: speed, sound, kind, background file and folder, then the other file and its folder.
  // The zoom is left out and so is written as 0. The blanks in " n " force quotes in the file.
  const SaverSettings chosen{7, true, 2, "/home/u/sky.bmp", "/home/u/", " n ", ""};
  ASSERT_TRUE(WriteDialogSettings(store, chosen));
  EXPECT_EQ(ReadDialogSettings(store), chosen);
  EXPECT_EQ(ReadText(path),
            "[Screen Saver]\n"
            "Speed=7\n"
            "SB=1\n"
            "NameFileBmp=\" n \"\n"
            "DirNameFileBmp=\n"
            "DirNameFile_Background=/home/u/\n"
            "NameFile_Background=/home/u/sky.bmp\n"
            "Type_Scrren=2\n"
            "Zoom=0\n");
}

TEST_F(IniFileTest, BrokenFilesReadAsDefaults) {
  const fs::path path = dir_ / "settings.ini";
  // The length is given because the text starts with a zero byte, at which a plain literal would
  // end. In the last text "12ab" must not pass as 12: a value counts as a number as a whole or not
  // at all.
  const std::string broken[] = {
      std::string("\x00\xff\xfe garbage \x01", 14),
      "[Screen Saver\nSpeed=7\n",                                // no closing bracket: no section
      "Speed=7\nSB=1\n",                                         // values outside any section
      "[Screen Saver]\nSpeed=fast\nSB=yes\nType_Scrren=12ab\n",  // values that are no numbers
  };
  for (const std::string& text : broken) {
    WriteText(path, text);
    IniFileSettings backend(path);
    TRegIniFile store(backend);
    EXPECT_EQ(ReadDialogSettings(store), SaverSettings{}) << text;
  }
}

TEST_F(IniFileTest, UnreadableOrOversizedFilesReadAsDefaults) {
  // A folder where the file should be.
  const fs::path folder = dir_ / "settings.ini";
  fs::create_directories(folder);
  {
    IniFileSettings backend(folder);
    TRegIniFile store(backend);
    EXPECT_EQ(ReadDialogSettings(store), SaverSettings{});
    // The write must fail and not clear the folder out of the way.
    EXPECT_FALSE(store.WriteInteger(kSection, kSpeedName, 1));  // cannot replace a folder
    EXPECT_TRUE(fs::is_directory(folder));
  }
  // A file too large to be ours, even though it starts right.
  const fs::path big = dir_ / "big.ini";
  // The two lines alone are 23 bytes, so the file is that much over the limit. The filler is one
  // long comment, which leaves the size as the only reason to refuse it.
  WriteText(big, "[Screen Saver]\nSpeed=7\n" + std::string(kMaxIniFileBytes, ';'));
  IniFileSettings backend(big);
  TRegIniFile store(backend);
  // The 5 is the default passed in; a 7 would mean that the file had been read after all.
  EXPECT_EQ(store.ReadInteger(kSection, kSpeedName, 5), 5);
}

TEST_F(IniFileTest, WriteReplacesTheOldFileKeepsForeignLinesAndLeavesNoTemporaryFile) {
  const fs::path path = dir_ / "settings.ini";
  WriteText(path,
            "# written by hand\r\n"
            "[Screen Saver]\r\n"
            "Speed=2\r\n"
            "Colour=blue\r\n"
            "[Elsewhere]\r\n"
            "Speed=9\r\n");
  IniFileSettings backend(path);
  TRegIniFile store(backend);
  ASSERT_TRUE(store.WriteInteger(kSection, kSpeedName, 10));
  // Unknown names, comments and other sections survive, and the Speed in the second section is not
  // touched. Line ends do change: the whole file is rewritten with "\n".
  EXPECT_EQ(ReadText(path),
            "# written by hand\n"
            "[Screen Saver]\n"
            "Speed=10\n"
            "Colour=blue\n"
            "[Elsewhere]\n"
            "Speed=9\n");
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const fs::path path = dir_ / "settings.ini";
  WriteText(path, "[Screen Saver]\nSpeed=2\n");
  IniFileSettings backend(path);
  // The value is refused by the same rule as in IniDocument, so the file must not be replaced at
  // all.
  EXPECT_FALSE(backend.WriteString(kSection, kSpeedName, "line\nbreak"));
  EXPECT_EQ(ReadText(path), "[Screen Saver]\nSpeed=2\n");
  // The folder cannot be made because a file is in its way.
  IniFileSettings blocked(path / "settings.ini");
  // The parent of this path is a regular file, so making the folder fails, and that file must
  // survive the attempt.
  EXPECT_FALSE(blocked.WriteString(kSection, kSpeedName, "1"));
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFileTest, WriteFileAtomicallyReplacesWholeFilesAndKeepsTheirAccessRights) {
  const fs::path path = dir_ / "f.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "first, longer text"));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  // Read back instead of using the requested rights, because a platform may not be able to
  // represent them exactly.
  const fs::perms before = fs::status(path).permissions();
  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  EXPECT_EQ(ReadText(path), "second");
  // The replacement has to take over the old file's rights; a newly created file would otherwise
  // get the defaults and could become readable by others.
  EXPECT_EQ(fs::status(path).permissions(), before);
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"f.txt"});
}

TEST_F(IniFileTest, ABatchWritesEverythingInOneReplacementOnlyOnCommit) {
  const fs::path path = dir_ / "settings.ini";
  WriteText(path, "; mine\n[Screen Saver]\nSpeed=2\nSB=1\n");
  // The file is read here, once: the change made further down is not seen by the batch.
  IniFileBatch batch(path);
  TRegIniFile store(batch);
  const SaverSettings chosen{9, false, 3, "/p/a.bmp", "/p/", "x", "y"};
  ASSERT_TRUE(WriteDialogSettings(store, chosen));
  // Gathered, readable through the batch, but not in the file yet.
  EXPECT_EQ(ReadDialogSettings(store), chosen);
  EXPECT_EQ(ReadText(path), "; mine\n[Screen Saver]\nSpeed=2\nSB=1\n");
  // A change to the file after the batch was made is overwritten by the commit: the batch is
  // the whole new file.
  WriteText(path, "[Screen Saver]\nSpeed=4\n");

  ASSERT_TRUE(batch.Commit());
  // The comment from the first version is back and the Speed=4 written in between is gone. Callers
  // should therefore keep the time between making a batch and committing it short.
  EXPECT_EQ(ReadText(path),
            "; mine\n"
            "[Screen Saver]\n"
            "Speed=9\n"
            "SB=0\n"
            "NameFileBmp=x\n"
            "DirNameFileBmp=y\n"
            "DirNameFile_Background=/p/\n"
            "NameFile_Background=/p/a.bmp\n"
            "Type_Scrren=3\n"
            "Zoom=0\n");
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFileTest, ABatchThatIsNotCommittedOrCannotBeWrittenChangesNothing) {
  const fs::path path = dir_ / "settings.ini";
  WriteText(path, "[Screen Saver]\nSpeed=2\n");
  {
    // The block ends the batch's life before the file is checked, so its destructor must not
    // commit either.
    IniFileBatch dropped(path);
    ASSERT_TRUE(dropped.WriteString(kSection, kSpeedName, "8"));
    EXPECT_FALSE(dropped.WriteString(kSection, kSoundName, "a\nb"));  // refused, not gathered
    EXPECT_EQ(dropped.ReadString(kSection, kSoundName), std::nullopt);
  }
  EXPECT_EQ(ReadText(path), "[Screen Saver]\nSpeed=2\n");

  // The folder cannot be made because a file is in its way.
  IniFileBatch blocked(path / "settings.ini");
  // This succeeds although the path can't be written, since it only gathers; the failure shows up
  // in Commit, whose result must be checked.
  ASSERT_TRUE(blocked.WriteString(kSection, kSpeedName, "8"));
  EXPECT_FALSE(blocked.Commit());
  EXPECT_EQ(ReadText(path), "[Screen Saver]\nSpeed=2\n");
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"settings.ini"});
}

TEST(SettingsFilePathTest, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> expected;
  };
  // An absolute xdg value wins and needs no home. An empty or relative one falls back to .config
  // below home, and without a home there is no path.
  const Case cases[] = {
      {"/x/cfg", "/home/u", fs::path("/x/cfg") / "vorn" / "settings.ini"},
      {"", "/home/u", fs::path("/home/u") / ".config" / "vorn" / "settings.ini"},
      {"relative/cfg", "/home/u", fs::path("/home/u") / ".config" / "vorn" / "settings.ini"},
      {"/x/cfg", "", fs::path("/x/cfg") / "vorn" / "settings.ini"},
      {"", "", std::nullopt},
      {"relative", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsFilePath(c.xdg, c.home), c.expected) << c.xdg << " | " << c.home;
  }
}

}  // namespace
}  // namespace vorn::saver
