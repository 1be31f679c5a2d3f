// Loading and saving the client's settings through the configuration window.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "client/main_window.h"
#include "client/setup_window.h"
#include "client/song_sel_window.h"
#include "common/text_helpers.h"
#include "platform/qt/clock_texts.h"
#include "platform/widgets/spin_edit.h"
#include "tests/client/client_test_support.h"
#include "tests/support/killed_save.h"
#include "tests/support/write_faults.h"

namespace client_testing {
namespace {

using Lines = std::vector<std::string>;

// The file's non-empty lines, trimmed, in their order.
Lines fileLines(const std::string& text) {
    Lines out;
    size_t pos = 0;
    while (pos < text.size()) {
        // Splitting on '\n' alone means a last line with no newline still counts, because end then
        // falls back to the text's size.
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = kv::Trim(text.substr(pos, end - pos));
        if (!line.empty())
            out.push_back(line);
        // After the last line end equals the size, so pos passes it and the loop stops; for
        // "A\n\nB" the pieces are "A", "" (dropped) and "B".
        pos = end + 1;
    }
    return out;
}

// Fixture for the configuration tests: SetUp builds fresh forms before each test, and Load turns a
// bare key list into a whole file and reads it.
class SetupConfigTest : public ClientTest {
  protected:
    void SetUp() override { Create(); }
    // Writes a file of the section with the given key lines and loads it.
    void Load(std::string_view keys) {
        // The section header is always put in front, so Load("") gives a file holding only the
        // section, which is how the tests see what each missing key reads as.
        WriteConfig("[SONPAD]\n" + std::string(keys));
        setup().LoadConfig();
    }
};

TEST_F(SetupConfigTest, FirstCloseWritesTheDefaultsInSaveOrderAndReloadsThem) {
    // Placing the window at left 100, top 60 first gives known values for the TOP and LEFT lines
    // the close writes.
    main().move(100, 60);
    setup().reject();  // closing always saves
    // The default name comes from the fixture clock `now`, so the expectation formats the same
    // time the same way.
    const std::string name = "DEFAULT " + kv::UpperCase(platform::LongTimeText(now.time()));
    EXPECT_EQ(fileLines(ConfigText()),
              (Lines{"[SONPAD]", "CLIENT NAME=" + name, "PLAY HERE=YES", "PORT=23",
                     "SERVER IP=255.255.255.255", "TOP=60", "LEFT=100",
                     "PLAYLIST DIRECTORY=", "AUTOLOAD SONG QUE=YES", "DIRECTORIES=0"}));
    // The reload: the stored texts, and the main window's keys as a missing key reads.
    EXPECT_EQ(setup().ClientName, name);
    EXPECT_EQ(setup().Edit1->text().toStdString(), name);
    EXPECT_TRUE(main().LocalMode);
    EXPECT_EQ(main().seSeqLimit->Value(), 5);
    EXPECT_FALSE(main().cbRemoveSong->isChecked());
    EXPECT_FALSE(main().cbPlayListOnce->isChecked());
    EXPECT_FALSE(main().cbSeqPlay->isChecked());
    // The derived sizes for the missing keys: 1024 − 100 − 10 = 914 wide and 768 − 60 − 50 = 658
    // high.
    EXPECT_EQ(main().MaxWidth, 1024 - (100 + 10));
    EXPECT_EQ(main().MaxHeight, 768 - (60 + 50));
    EXPECT_EQ(main().pos(), QPoint(100, 60));  // the window does not move
}

TEST_F(SetupConfigTest, LoadAppliesEveryKey) {
    Load(
        "PLAY HERE=NO\nDIRECTORIES=2\nCLIENT NAME=KITCHEN\nPORT=2323\nSERVER IP=10.0.0.7\n"
        "TOP=40\nLEFT=30\nPLAYLIST DIRECTORY=/LISTS/\nMAXWIDTH=700\nMAXHEIGHT=500\n"
        "SEQUENTIAL PLAY=7\nAUTOLOAD SONG QUE=NO\nREMOVE SONG=YES\nPLAY ONCE=YES\n"
        "PLAY IN SEQUENCE=YES\nMP3 PATH1=/MUSIC/ROCK/\nMP3 PATH2=/MUSIC/JAZZ/\n");
    // Each expectation below checks one key of the file, in some cases in more than one place,
    // such as the playlist folder reaching the edit and both dialog folders.
    EXPECT_FALSE(setup().PlayHere);
    EXPECT_FALSE(main().LocalMode);
    EXPECT_EQ(setup().ClientName, "KITCHEN");
    EXPECT_EQ(setup().Edit1->text(), "KITCHEN");
    EXPECT_EQ(setup().SpinEdit1->Value(), 2323);
    EXPECT_EQ(setup().Edit3->text(), "10.0.0.7");
    EXPECT_EQ(main().pos(), QPoint(30, 40));
    EXPECT_EQ(setup().Edit2->text(), "/LISTS/");
    EXPECT_EQ(songSel().SaveDialogFolder, "/LISTS/");
    EXPECT_EQ(songSel().OpenDialogFolder, "/LISTS/");
    EXPECT_EQ(main().MaxWidth, 700);
    EXPECT_EQ(main().MaxHeight, 500);
    EXPECT_EQ(main().seSeqLimit->Value(), 7);
    EXPECT_FALSE(setup().cbAutoloadsq->isChecked());
    EXPECT_TRUE(main().cbRemoveSong->isChecked());
    EXPECT_TRUE(main().cbPlayListOnce->isChecked());
    EXPECT_TRUE(main().cbSeqPlay->isChecked());
    EXPECT_EQ(setup().Folders(), (Lines{"/MUSIC/ROCK/", "/MUSIC/JAZZ/"}));
    // Two folders were loaded, so the list is not empty and both buttons are enabled.
    EXPECT_TRUE(setup().btnRemove->isEnabled());
    EXPECT_TRUE(setup().btnScan->isEnabled());
}

TEST_F(SetupConfigTest, SequentialPlayBelowTheRangeGivesFiveAboveItTen) {
    // Values 3 to 10 are kept, anything lower (or a missing key) gives 5 and anything higher gives
    // 10.
    const struct {
        const char* line;
        int value;
    } cases[] = {
        {"", 5},
        {"SEQUENTIAL PLAY=0\n", 5},
        {"SEQUENTIAL PLAY=2\n", 5},
        {"SEQUENTIAL PLAY=-40\n", 5},
        {"SEQUENTIAL PLAY=3\n", 3},
        {"SEQUENTIAL PLAY=10\n", 10},
        {"SEQUENTIAL PLAY=11\n", 10},
    };
    for (const auto& c : cases) {
        // Setting 8 before each load means a result of 8 would show the load had left the control
        // alone.
        main().seSeqLimit->SetValue(8);
        Load(c.line);
        EXPECT_EQ(main().seSeqLimit->Value(), c.value) << c.line;
    }
}

TEST_F(SetupConfigTest, RememberedSizeIsKeptWithinThePrimaryScreen) {
    // Screen 1024 x 768, window at left 100, top 60: widths above 924 and heights above 668,
    // or below 1, are replaced by what is left of the screen beside the window.
    const struct {
        const char* keys;
        int width, height;
    } cases[] = {
        {"", 914, 658},
        {"MAXWIDTH=0\nMAXHEIGHT=0\n", 914, 658},
        {"MAXWIDTH=-3\nMAXHEIGHT=-1\n", 914, 658},
        {"MAXWIDTH=925\nMAXHEIGHT=669\n", 914, 658},
        {"MAXWIDTH=924\nMAXHEIGHT=668\n", 924, 668},
        {"MAXWIDTH=1\nMAXHEIGHT=1\n", 1, 1},
    };
    for (const auto& c : cases) {
        Load("TOP=60\nLEFT=100\n" + std::string(c.keys));
        EXPECT_EQ(main().MaxWidth, c.width) << c.keys;
        EXPECT_EQ(main().MaxHeight, c.height) << c.keys;
    }
    // On a 1920 x 1080 screen the limits grow to 1920 − 100 = 1820 and 1080 − 60 = 1020, so 1500
    // and 900 are kept unchanged.
    screen = QSize(1920, 1080);
    Load("TOP=60\nLEFT=100\nMAXWIDTH=1500\nMAXHEIGHT=900\n");
    EXPECT_EQ(main().MaxWidth, 1500);
    EXPECT_EQ(main().MaxHeight, 900);
}

TEST_F(SetupConfigTest, WindowStoredOffTheScreenIsBroughtOnItAndTheRoomLeftIsNeverNegative) {
    // Showing the window makes its frame geometry the one checked against the screen edges.
    main().show();
    // The cases are both ends of the int range, a position above and left of the screen, and a
    // corner where a 640 x 371 window would stick out past the right and bottom edges.
    for (const char* keys :
         {"TOP=2147483647\nLEFT=2147483647\n", "TOP=-2147483648\nLEFT=-2147483648\n",
          "TOP=-300\nLEFT=-200\n", "TOP=700\nLEFT=1000\n"}) {
        // A fixed size before each load makes the bounds depend only on the stored position.
        main().resize(640, 371);
        Load(keys);
        const QRect frame = main().frameGeometry();
        EXPECT_GE(frame.left(), 0) << keys;
        EXPECT_GE(frame.top(), 0) << keys;
        EXPECT_LE(frame.left() + frame.width(), 1024) << keys;
        // The bottom edge is held 30 above the screen's bottom of 768.
        EXPECT_LE(frame.top() + frame.height(), 768 - 30) << keys;
        // The sizes made for the missing keys fit beside the window as it now stands.
        EXPECT_EQ(main().MaxWidth, 1024 - main().WindowLeft() - 10) << keys;
        EXPECT_EQ(main().MaxHeight, 768 - main().WindowTop() - 50) << keys;
        EXPECT_GT(main().MaxWidth, 0) << keys;
        EXPECT_GT(main().MaxHeight, 0) << keys;
    }
}

TEST_F(SetupConfigTest, MissingPortShowsTheRangesLowEndAndALargeOneItsTop) {
    Load("");
    // With no PORT key the control shows 1, and 65000 is shown as 9999.
    EXPECT_EQ(setup().SpinEdit1->Value(), 1);
    Load("PORT=65000\n");
    EXPECT_EQ(setup().SpinEdit1->Value(), 9999);
}

// A number that is not decimal text costs that key only, without a message: its field keeps
// what it held (then its clamp), every other key is read, and a save writes them back.
TEST_F(SetupConfigTest, BadNumberCostsOnlyItsOwnKey) {
    // Every key in this text is valid; each case spoils exactly one of them.
    const std::string good =
        "PLAY HERE=NO\nDIRECTORIES=1\nCLIENT NAME=DEN\nPORT=2323\nSERVER IP=10.0.0.7\n"
        "TOP=40\nLEFT=30\nPLAYLIST DIRECTORY=/LISTS/\nMAXWIDTH=700\nMAXHEIGHT=500\n"
        "SEQUENTIAL PLAY=7\nAUTOLOAD SONG QUE=NO\nREMOVE SONG=YES\nMP3 PATH1=/MUSIC/\n";
    // Replaces the first "KEY=" line up to its newline, so no key in the table may also occur
    // inside an earlier key's text.
    const auto with = [&](const std::string& key, const std::string& value) {
        std::string text = good;
        const size_t at = text.find(key + "=");
        const size_t end = text.find('\n', at);
        return text.replace(at, end - at, key + "=" + value);
    };
    // A bad TOP leaves the stored 12 beside the good LEFT of 30, giving {30, 12}; a bad LEFT gives
    // {11, 40}.
    const QPoint placed(11, 12);  // where the window stood before the load
    const struct {
        const char* key;
        const char* value;
        int port;
        QPoint pos;
        int maxWidth, maxHeight, seqLimit;
        Lines folders;
    } cases[] = {
        {"PORT", "abc", 23, {30, 40}, 700, 500, 7, {"/MUSIC/"}},
        {"PORT", "0x17", 23, {30, 40}, 700, 500, 7, {"/MUSIC/"}},
        {"PORT", "4294967296", 23, {30, 40}, 700, 500, 7, {"/MUSIC/"}},  // beyond 32 bits
        {"PORT", "12 34", 23, {30, 40}, 700, 500, 7, {"/MUSIC/"}},
        {"TOP", "1e3", 2323, {30, 12}, 700, 500, 7, {"/MUSIC/"}},
        {"LEFT", "left", 2323, {11, 40}, 700, 500, 7, {"/MUSIC/"}},
        {"MAXWIDTH", "wide", 2323, {30, 40}, 800, 500, 7, {"/MUSIC/"}},
        {"MAXHEIGHT", "-", 2323, {30, 40}, 700, 600, 7, {"/MUSIC/"}},
        {"SEQUENTIAL PLAY", "99999999999999999999", 2323, {30, 40}, 700, 500, 5, {"/MUSIC/"}},
        {"DIRECTORIES", "one", 2323, {30, 40}, 700, 500, 7, {"/MUSIC/"}},  // the keys there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Recreating the forms in each case keeps a value left over from the previous case from
        // passing for a default.
        Create();  // fresh forms: the defaults show what the load left alone
        main().move(placed);
        Load(with(c.key, c.value));
        EXPECT_FALSE(setup().PlayHere);
        EXPECT_FALSE(main().LocalMode);
        EXPECT_EQ(setup().ClientName, "DEN");
        EXPECT_EQ(setup().Edit1->text(), "DEN");
        EXPECT_EQ(setup().SpinEdit1->Value(), c.port);
        EXPECT_EQ(setup().Edit3->text(), "10.0.0.7");
        EXPECT_EQ(main().pos(), c.pos);
        EXPECT_EQ(setup().Edit2->text(), "/LISTS/");
        EXPECT_EQ(main().MaxWidth, c.maxWidth);
        EXPECT_EQ(main().MaxHeight, c.maxHeight);
        EXPECT_EQ(main().seSeqLimit->Value(), c.seqLimit);
        EXPECT_FALSE(setup().cbAutoloadsq->isChecked());
        EXPECT_TRUE(main().cbRemoveSong->isChecked());
        EXPECT_EQ(setup().Folders(), c.folders);
        // The bad number must not bring up any dialog.
        EXPECT_TRUE(dialogs.shown().empty());
        // The save keeps what the user had: only the bad value is replaced.
        setup().SaveConfig();
        const Lines lines = fileLines(ConfigText());
        for (const char* kept :
             {"CLIENT NAME=DEN", "SERVER IP=10.0.0.7", "PLAYLIST DIRECTORY=/LISTS/",
              "AUTOLOAD SONG QUE=NO", "MP3 PATH1=/MUSIC/"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), kept), lines.end()) << kept;
    }
}

// A count that is no number costs the count only: the folder keys there are read in number
// order, and a save writes them back under their new numbers.
TEST_F(SetupConfigTest, BadFolderCountReadsTheFolderKeysThatAreThere) {
    // One folder is loaded first, so the second load's result shows the list is replaced and not
    // added to.
    Load("DIRECTORIES=1\nMP3 PATH1=/MUSIC/\n");
    Load("DIRECTORIES=two\nMP3 PATH3=/THIRD/\nMP3 PATH1=/OTHER/\nMP3 PATH01=/X/\n");
    // "MP3 PATH01" is not taken as folder 1, and the two real keys come back in number order even
    // though PATH3 comes first in the file.
    EXPECT_EQ(setup().Folders(), (Lines{"/OTHER/", "/THIRD/"}));
    EXPECT_TRUE(setup().btnScan->isEnabled());
    setup().SaveConfig();
    const std::string saved = ConfigText();
    // The save writes lines ending in "\r\n" and numbers the folders from 1, so /THIRD/ is stored
    // as PATH2.
    for (const char* line : {"DIRECTORIES=2\r\n", "MP3 PATH1=/OTHER/\r\n", "MP3 PATH2=/THIRD/\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
    // A bad count with no folder keys leaves an empty list.
    Load("DIRECTORIES=abc\n");
    EXPECT_TRUE(setup().Folders().empty());
}

TEST_F(SetupConfigTest, FolderKeysAreReadUpToTheCountAndAGapGivesAnEmptyLine) {
    Load("DIRECTORIES=3\nMP3 PATH1=/A/\nMP3 PATH3=/C/\nMP3 PATH4=/D/\nMP3 PATH01=/X/\n");
    // The count of 3 reads PATH1 to PATH3; PATH2 is missing and gives "", PATH4 is past the count
    // and PATH01 is not a numbered key.
    EXPECT_EQ(setup().Folders(), (Lines{"/A/", "", "/C/"}));
    // No empty lines past the last folder stored, however large the count.
    Load("DIRECTORIES=5\nMP3 PATH1=/A/\nMP3 PATH2=/B/\n");
    EXPECT_EQ(setup().Folders(), (Lines{"/A/", "/B/"}));
    // A count at the int maximum gives the same two folders as a count of 5.
    Load("DIRECTORIES=2147483647\nMP3 PATH1=/A/\nMP3 PATH2=/B/\n");
    EXPECT_EQ(setup().Folders(), (Lines{"/A/", "/B/"}));
    // A count of 0 ignores the PATH1 key that is there.
    Load("DIRECTORIES=0\nMP3 PATH1=/A/\n");
    EXPECT_TRUE(setup().Folders().empty());
    // With no folder the buttons keep their state.
    EXPECT_TRUE(setup().btnRemove->isEnabled());
    // A negative count is treated like 0.
    Load("DIRECTORIES=-2\nMP3 PATH1=/A/\n");
    EXPECT_TRUE(setup().Folders().empty());
}

TEST_F(SetupConfigTest, FolderNamesKeepTheirBytes) {
    // Latin-1 and UTF-8 names side by side, as a disk may hold them.
    Load(
        "DIRECTORIES=2\nMP3 PATH1=/MUSIC/CAF\xc9/\nMP3 PATH2=/MUSIC/CAF\xc3\xa9/\n"
        "PLAYLIST DIRECTORY=/LISTS/\xe9T\xe9/\n");
    // The names are compared byte for byte, so any re-encoding on the way in would show here.
    EXPECT_EQ(setup().Folders(), (Lines{"/MUSIC/CAF\xc9/", "/MUSIC/CAF\xc3\xa9/"}));
    setup().SaveConfig();
    // The save reloads the file, so the list is checked again after the bytes have been written
    // and read back.
    EXPECT_EQ(setup().Folders(), (Lines{"/MUSIC/CAF\xc9/", "/MUSIC/CAF\xc3\xa9/"}));
    const Lines lines = fileLines(ConfigText());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MP3 PATH1=/MUSIC/CAF\xc9/"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PLAYLIST DIRECTORY=/LISTS/\xe9T\xe9/"),
              lines.end());
}

TEST_F(SetupConfigTest, TwelfthFolderKeyHasNoLeadingZero) {
    // Twelve folders give a two-digit key, so the save's numbering is checked beyond single
    // digits.
    std::string keys = "DIRECTORIES=12\n";
    for (int i = 1; i <= 12; ++i)
        keys += "MP3 PATH" + std::to_string(i) + "=/F" + std::to_string(i) + "/\n";
    Load(keys);
    ASSERT_EQ(setup().Folders().size(), 12u);
    EXPECT_EQ(setup().Folders()[11], "/F12/");
    setup().SaveConfig();
    const Lines lines = fileLines(ConfigText());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MP3 PATH12=/F12/"), lines.end());
}

TEST_F(SetupConfigTest, MissingFileShowsTheErrorAndChangesNothing) {
    // A folder is put in the list by hand so the test can see that the failed load does not clear
    // it.
    setup().ListBox1->addItem("/KEEP/");
    // The fixture's forms have no file on disk yet, so the load has nothing to open.
    dialogs.expectError("Error! I cannot locate Configuration file.");
    setup().LoadConfig();
    EXPECT_EQ(setup().Folders(), Lines{"/KEEP/"});
    // The server edit still shows its default address.
    EXPECT_EQ(setup().Edit3->text(), "255.255.255.255");
}

// Whatever the file holds, the load neither crashes nor shows a box, and a save then writes
// the window's values that the next load reads back.
TEST_F(SetupConfigTest, GarbageEmptyOrBinaryFileLoadsAndSavesCleanly) {
    // The cases cover an empty file, text with no section, an unclosed section name, empty keys,
    // embedded NUL and high bytes, 70000 bytes of one value, and a port of 5000 digits.
    const std::string cases[] = {
        "",
        "just some words\r\nwithout = a section\r\n",
        "[SONPAD\r\nPORT=12\r\n",
        "[SONPAD]\r\n=\r\n==\r\nPORT\r\n[]\r\n",
        std::string("\x00\x01\xff\xfe[SONPAD]\x00PORT=5\r\r\r\n\x80\x90", 26),
        std::string(70000, '\xAA'),
        "[SONPAD]\r\nPORT=" + std::string(5000, '9') + "\r\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 30));
        Create();
        // The bytes are written as they are, without the section header that Load adds.
        dir.write("sonpad2.kvc", bytes);
        setup().LoadConfig();
        // Set after the load, these values must be the ones the save writes and its reload shows.
        setup().ClientName = "DEN";
        setup().Edit3->setText("10.1.1.1");
        setup().SpinEdit1->SetValue(4000);
        setup().ListBox1->clear();
        setup().ListBox1->addItem("/MUSIC/");
        setup().SaveConfig();
        EXPECT_EQ(setup().ClientName, "DEN");
        EXPECT_EQ(setup().Edit3->text(), "10.1.1.1");
        EXPECT_EQ(setup().SpinEdit1->Value(), 4000);
        EXPECT_EQ(setup().Folders(), Lines{"/MUSIC/"});
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

TEST_F(SetupConfigTest, SaveUndoesMainWindowChangesNotStored) {
    // The file stores PLAY IN SEQUENCE=NO, a limit of 4 and a width of 700; the lines below change
    // each of them in the main window only.
    Load("PLAY HERE=YES\nSEQUENTIAL PLAY=4\nPLAY IN SEQUENCE=NO\nMAXWIDTH=700\n");
    main().cbSeqPlay->setChecked(true);
    main().seSeqLimit->SetValue(9);
    main().MaxWidth = 750;
    main().LocalMode = false;
    // Adding a folder through the fixture's folder dialog leads to a save whose reload puts the
    // file's values back into the main window.
    dialogs.expectFolder(dir / "music");
    setup().btnAddClick();
    EXPECT_FALSE(main().cbSeqPlay->isChecked());
    EXPECT_EQ(main().seSeqLimit->Value(), 4);
    EXPECT_EQ(main().MaxWidth, 700);
    // PLAY HERE=YES in the file brings LocalMode back to true.
    EXPECT_TRUE(main().LocalMode);
}

TEST_F(SetupConfigTest, SavedTextsComeBackTrimmedAndUpperCase) {
    // Closing writes the default file first, so the save below has a file to write over.
    setup().reject();
    setup().Edit3->setText("  my-server.local ");
    // Latin-1 bytes in the name must pass through the upper-casing unchanged.
    setup().ClientName = "caf\xe9 \xe9t\xe9";  // Latin-1: only a to z change case
    setup().SaveConfig();
    EXPECT_EQ(setup().Edit3->text(), "MY-SERVER.LOCAL");
    EXPECT_EQ(setup().ClientName, "CAF\xe9 \xe9T\xe9");
    // The name edit is compared as Latin-1 text, so its high bytes must reach the edit unchanged
    // as well.
    EXPECT_EQ(setup().Edit1->text(), QString::fromLatin1("CAF\xe9 \xe9T\xe9"));
}

// A save that fails says so, and the reload shows what the file holds.
TEST_F(SetupConfigTest, AReadOnlyFileIsKeptBySavesAndTheSettingsFollowIt) {
    Load("CLIENT NAME=DEN\nPORT=2323\n");
    const std::string file = dir / "sonpad2.kvc";
    const std::string before = ConfigText();
    ::chmod(file.c_str(), 0444);
    setup().SpinEdit1->SetValue(80);
    // The message names the file by its path in upper case.
    dialogs.expectMessage("Error while writing Configuration file.\n\nUnable to write to " +
                          kv::UpperCase(file));
    setup().reject();  // closing saves
    // Every dialog the test expected was shown.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(ConfigText(), before);
    // The reload after the failed save shows the file's 2323, not the 80 typed in.
    EXPECT_EQ(setup().SpinEdit1->Value(), 2323);
}

TEST_F(SetupConfigTest, UnwritableFileLeavesTheSettingsAsTheFileHoldsThem) {
    Load("CLIENT NAME=DEN\nPORT=2323\n");
    // A folder in the file's place: nothing can be written, and there is no file to load.
    std::filesystem::remove(dir / "sonpad2.kvc");
    // A directory under the file's name makes the write fail and the reload find no file.
    std::filesystem::create_directory(dir / "sonpad2.kvc");
    setup().SpinEdit1->SetValue(80);
    // The failed write brings up a message, then the reload brings up the missing-file error.
    dialogs.expectMessage().expectError("Error! I cannot locate Configuration file.");
    setup().SaveConfig();
    EXPECT_NE(
        dialogs.textsOf(testing_support::FakeDialogs::Kind::Message).at(0).find("SONPAD2.KVC"),
        std::string::npos);
    // No load took place, so the typed port and the name stay as they were.
    EXPECT_EQ(setup().SpinEdit1->Value(), 80);
    EXPECT_EQ(setup().ClientName, "DEN");
}

// Every key of the file, as the window and the main window hold them after a load.
struct Settings {
    std::string name;
    bool playHere = false;
    int port = 0;
    std::string server;
    int top = 0, left = 0;
    std::string playlists;
    bool autoload = false;
    Lines folders;
    int maxWidth = 0, maxHeight = 0;
    bool removeSong = false, playOnce = false;
    int sequentialPlay = 0;
    bool inSequence = false;
    // The defaulted comparison lets one EXPECT_EQ check a whole snapshot.
    bool operator==(const Settings&) const = default;
};

class KilledSaveTest : public SetupConfigTest {
  protected:
    // Puts every field into the two forms; PlaceWindow takes left before top.
    void Show(const Settings& s) {
        setup().ClientName = s.name;
        setup().PlayHere = main().LocalMode = s.playHere;
        setup().SpinEdit1->SetValue(s.port);
        setup().Edit3->setText(QString::fromStdString(s.server));
        main().PlaceWindow(s.left, s.top);
        setup().Edit2->setText(QString::fromStdString(s.playlists));
        setup().cbAutoloadsq->setChecked(s.autoload);
        setup().ListBox1->clear();
        for (const std::string& folder : s.folders)
            setup().ListBox1->addItem(QString::fromStdString(folder));
        main().MaxWidth = s.maxWidth;
        main().MaxHeight = s.maxHeight;
        main().cbRemoveSong->setChecked(s.removeSong);
        main().cbPlayListOnce->setChecked(s.playOnce);
        main().seSeqLimit->SetValue(s.sequentialPlay);
        main().cbSeqPlay->setChecked(s.inSequence);
    }
    // Reads every field back from the forms, in the order of Settings' fields.
    Settings Shown() {
        return {setup().ClientName,
                setup().PlayHere,
                setup().SpinEdit1->Value(),
                setup().Edit3->text().toStdString(),
                main().WindowTop(),
                main().WindowLeft(),
                setup().Edit2->text().toStdString(),
                setup().cbAutoloadsq->isChecked(),
                setup().Folders(),
                main().MaxWidth,
                main().MaxHeight,
                main().cbRemoveSong->isChecked(),
                main().cbPlayListOnce->isChecked(),
                main().seSeqLimit->Value(),
                main().cbSeqPlay->isChecked()};
    }
    // The save killed at every moment; each time the next load must find all the old settings
    // or all the new ones, and the next save leaves no temporary.
    void KillEverywhere(const std::function<void()>& save, const Settings& saved) {
        testing_support::KillAtEveryMoment(
            [&] {
                // Each run starts from the old file with the new values showing, so the save has
                // every key to change.
                WriteConfig(kBeforeText);
                Show(kAfter);
            },
            save,
            [&](const std::string& moment, bool done) {
                SCOPED_TRACE(moment);
                // Blanking the forms first means a match cannot come from values Show(kAfter) left
                // behind.
                Show(kBlank);
                setup().LoadConfig();
                // done selects which whole set the file must hold: the saved one after a finished
                // save, otherwise the one from before.
                EXPECT_EQ(Shown(), done ? saved : kBefore);
                setup().SaveConfig();
                Lines settingsFiles;
                // Any leftover whose name contains "kvc" is listed, so only the settings file
                // itself may remain.
                for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                    if (e.path().filename().string().find("kvc") != std::string::npos)
                        settingsFiles.push_back(e.path().filename().string());
                EXPECT_EQ(settingsFiles, Lines{"sonpad2.kvc"});
            });
    }

    // kBefore is what this text loads to: each key's value appears in the matching field.
    static constexpr const char* kBeforeText =
        "[SONPAD]\nCLIENT NAME=KITCHEN\nPLAY HERE=YES\nPORT=2323\nSERVER IP=10.0.0.7\nTOP=40\n"
        "LEFT=30\nPLAYLIST DIRECTORY=/LISTS/\nAUTOLOAD SONG QUE=NO\nDIRECTORIES=2\n"
        "MP3 PATH1=/MUSIC/ROCK/\nMP3 PATH2=/MUSIC/JAZZ/\nMAXWIDTH=700\nMAXHEIGHT=500\n"
        "REMOVE SONG=YES\nPLAY ONCE=NO\nSEQUENTIAL PLAY=7\nPLAY IN SEQUENCE=YES\n";
    const Settings kBefore{"KITCHEN",  true,  2323,
                           "10.0.0.7", 40,    30,
                           "/LISTS/",  false, {"/MUSIC/ROCK/", "/MUSIC/JAZZ/"},
                           700,        500,   true,
                           false,      7,     true};
    // Every field differs from kBefore, so each one shows which side of the save it came from.
    const Settings kAfter{
        "DEN", false, 4000,  "10.0.0.9", 60, 50,   "/NEW LISTS/", true, {"/A/", "/B/", "/C/"},
        600,   400,   false, true,       9,  false};
    const Settings kBlank{"X", true, 1, "", 0, 0, "", true, {}, 100, 100, false, false, 5, false};
};

TEST_F(KilledSaveTest, TheWindowsSaveKilledAtAnyMomentLeavesAllOldOrAllNewSettings) {
    // The window's keys are the new ones, the main window's close keys stay.
    Settings saved = kAfter;
    // The main window's size and play keys are the ones this save leaves as the file had them.
    saved.maxWidth = kBefore.maxWidth;
    saved.maxHeight = kBefore.maxHeight;
    saved.removeSong = kBefore.removeSong;
    saved.playOnce = kBefore.playOnce;
    saved.sequentialPlay = kBefore.sequentialPlay;
    saved.inSequence = kBefore.inSequence;
    KillEverywhere([&] { setup().SaveConfig(); }, saved);
}

TEST_F(KilledSaveTest, TheClosesSaveKilledAtAnyMomentLeavesAllOldOrAllNewSettings) {
    // The close's keys are the new ones, the window's own stay.
    Settings saved = kBefore;
    // Only the keys the close writes take the new values; the name, port, server, playlist folder
    // and folders stay as before.
    saved.playHere = kAfter.playHere;
    saved.top = kAfter.top;
    saved.left = kAfter.left;
    saved.maxWidth = kAfter.maxWidth;
    saved.maxHeight = kAfter.maxHeight;
    saved.removeSong = kAfter.removeSong;
    saved.playOnce = kAfter.playOnce;
    saved.sequentialPlay = kAfter.sequentialPlay;
    saved.inSequence = kAfter.inSequence;
    saved.autoload = kAfter.autoload;
    KillEverywhere([&] { main().FormClose(); }, saved);
}

// Both saves of the settings against every write fault: the file holds the old settings or
// the new ones, and a box names the file of every failed save.
TEST_F(SetupConfigTest, EveryWriteFaultLeavesOldOrNewSettingsAndABoxNamesTheFile) {
    // Both checks watch the same settings file.
    const std::string file = dir / "sonpad2.kvc";
    // The old file differs from the new settings only in the name (for the window's save) or
    // REMOVE SONG (for the close).
    const char* const old = "[SONPAD]\nCLIENT NAME=KITCHEN\nPORT=2323\nREMOVE SONG=NO\n";
    testing_support::CheckWriteFaults({"the configuration window's save",
                                       [&] {
                                           WriteConfig(old);
                                           setup().LoadConfig();
                                           // The new name differs from the file's KITCHEN, so old
                                           // and new settings can be told apart.
                                           setup().ClientName = "DEN";
                                           // The prepare step returns the path of the file the
                                           // faults are checked against.
                                           return file;
                                       },
                                       [&] { setup().SaveConfig(); },
                                       {},
                                       [&] { dialogs.expectMessage(); }},
                                      dialogs, dir.path());
    testing_support::CheckWriteFaults({"the main window's close",
                                       [&] {
                                           // Fresh forms, so the close starts from nothing the
                                           // first check left behind.
                                           Create();
                                           WriteConfig(old);
                                           // Ticking the box makes the close write REMOVE SONG=YES
                                           // over the file's NO.
                                           main().cbRemoveSong->setChecked(true);
                                           return file;
                                       },
                                       [&] { main().close(); },
                                       {},
                                       [&] { dialogs.expectMessage(); }},
                                      dialogs, dir.path());
}

}  // namespace
}  // namespace client_testing
