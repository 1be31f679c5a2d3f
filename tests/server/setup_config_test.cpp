// Loading and saving the server's settings through the configuration window.
#include <sys/stat.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "common/text_helpers.h"
#include "platform/errors.h"
#include "platform/widgets/spin_edit.h"
#include "server/setup_window.h"
#include "tests/server/server_test_support.h"
#include "tests/support/killed_save.h"
#include "tests/support/write_faults.h"

namespace server_testing {
namespace {

// The window's folder list in list order, so cases can compare it with a plain vector of strings.
std::vector<std::string> entries(sonhall::TaSetup& s) {
    return s.Folders();
}

// The keys of the file in their order, as "KEY=VALUE".
std::vector<std::string> keyLines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    // For "A=1\nB=2" the first pass takes "A=1" and moves pos to 4; the second finds no '\n',
    // takes "B=2" up to size 7, and pos becomes 8, which ends the loop.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = kv::Trim(text.substr(pos, end - pos));
        // Blank lines are dropped, so a trailing newline adds no empty entry.
        if (!line.empty())
            out.push_back(line);
        pos = end + 1;
    }
    return out;
}

// Adds nothing to ServerTest; each test builds the window with Create and gets the config file
// from WriteConfig or dir.
class SetupConfigTest : public ServerTest {};

TEST_F(SetupConfigTest, LoadReadsEveryKeyIntoTheWindow) {
    Create();
    // The file holds every key the window shows; SpinEdit2 takes PORT, SpinEdit1 takes CLIENT SONG
    // and Edit1 takes PLAYLIST.
    WriteConfig(
        "[SONHALL]\nCROSSFADE=95\nDIRECTORIES=2\nPORT=2323\nPLAYLIST=/LISTS/\n"
        "CLIENT SONG=3\nMP3 PATH1=/MUSIC/ROCK/\nMP3 PATH2=/MUSIC/JAZZ/\n");
    setup().LoadConfig();
    EXPECT_EQ(setup().edCrossfade->text(), "95");
    EXPECT_EQ(setup().CrossfadePercent, 95);
    EXPECT_EQ(setup().SpinEdit2->Value(), 2323);
    EXPECT_EQ(setup().SpinEdit1->Value(), 3);
    EXPECT_EQ(setup().Edit1->text(), "/LISTS/");
    EXPECT_EQ(entries(setup()), (std::vector<std::string>{"/MUSIC/ROCK/", "/MUSIC/JAZZ/"}));
    // With folders loaded, both folder buttons come enabled; the DIRECTORIES=0 case below shows
    // the opposite.
    EXPECT_TRUE(setup().buttonRemove->isEnabled());
    EXPECT_TRUE(setup().buttonScan->isEnabled());
}

TEST_F(SetupConfigTest, NonNumericPortStopsTheLoadAfterCrossfade) {
    Create();
    // This entry is added first to show that the list is cleared even when the load stops early.
    setup().ListBox1->addItem("/OLD/");
    WriteConfig(
        "[SONHALL]\nCROSSFADE=92\nPORT=abc\nCLIENT SONG=4\nPLAYLIST=/LISTS/\nDIRECTORIES=1\n"
        "MP3 PATH1=/MUSIC/\n");
    setup().LoadConfig();
    EXPECT_EQ(setup().CrossfadePercent, 92);
    EXPECT_EQ(setup().SpinEdit2->Value(), 23);  // the form defaults stay
    EXPECT_EQ(setup().SpinEdit1->Value(), 1);
    EXPECT_EQ(setup().Edit1->text(), "");
    EXPECT_TRUE(entries(setup()).empty());  // emptied before the reads
    EXPECT_FALSE(setup().buttonRemove->isEnabled());
    // The load stops at the bad port without showing any box.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SetupConfigTest, MissingOrOutOfRangeValuesAreBroughtIntoRange) {
    struct Case {
        const char* body;
        int port, limit;
    } cases[] = {
        {"[SONHALL]\nCROSSFADE=98\nCLIENT SONG=2\n", 1, 2},  // no PORT reads 0
        {"[SONHALL]\nCROSSFADE=98\nPORT=80\n", 80, 1},       // no CLIENT SONG
        {"[SONHALL]\nCROSSFADE=98\nPORT=12000\nCLIENT SONG=9\n", 9999, 5},
    };
    // One window serves every case, so each load must set both spin values itself and not keep the
    // last case's values.
    Create();
    for (const Case& c : cases) {
        WriteConfig(c.body);
        setup().LoadConfig();
        // A missing PORT reads 0 and is raised to 1, and 12000 is lowered to 9999. A missing
        // CLIENT SONG gives 1, and 9 is lowered to 5.
        EXPECT_EQ(setup().SpinEdit2->Value(), c.port) << c.body;
        EXPECT_EQ(setup().SpinEdit1->Value(), c.limit) << c.body;
    }
}

TEST_F(SetupConfigTest, EmptyCrossfadeStopsTheLoadAtOnce) {
    Create();
    WriteConfig("[SONHALL]\nPORT=80\n");
    // Nothing after the empty crossfade is read: PORT=80 is in the file, but the port keeps its
    // form default of 23.
    setup().LoadConfig();
    EXPECT_EQ(setup().edCrossfade->text(), "");
    EXPECT_EQ(setup().CrossfadePercent, 0);
    EXPECT_EQ(setup().SpinEdit2->Value(), 23);
}

// Missing keys below the highest one give empty entries; a count beyond it reads no further.
TEST_F(SetupConfigTest, FolderEntriesGoUpToTheHighestFolderKeyPresent) {
    struct Case {
        std::string keys;
        std::vector<std::string> entries;
    };
    // Case two shows that "mp3 path3" in lower case is still found, and that PATH2's absence
    // leaves an empty middle entry. Case four checks that the largest int count with no path keys
    // gives no entries.
    const Case cases[] = {
        {"DIRECTORIES=3\nMP3 PATH1=/A/\nMP3 PATH2=/B/\n", {"/A/", "/B/"}},
        {"DIRECTORIES=2000000000\nMP3 PATH1=/A/\nmp3 path3=/C/\n", {"/A/", "", "/C/"}},
        {"DIRECTORIES=2\nMP3 PATH1=/A/\nMP3 PATH3=/C/\n", {"/A/", ""}},
        {"DIRECTORIES=2147483647\n", {}},
    };
    // Each load replaces the list that the case before it left.
    Create();
    for (const Case& c : cases) {
        WriteConfig("[SONHALL]\nCROSSFADE=98\n" + c.keys);
        setup().LoadConfig();
        EXPECT_EQ(entries(setup()), c.entries) << c.keys;
    }
}

TEST_F(SetupConfigTest, NoDirectoriesLeavesTheFolderButtonsDisabled) {
    Create();
    // The PATH1 key is ignored because the count is 0.
    WriteConfig("[SONHALL]\nCROSSFADE=98\nDIRECTORIES=0\nMP3 PATH1=/A/\n");
    setup().LoadConfig();
    EXPECT_TRUE(entries(setup()).empty());
    EXPECT_FALSE(setup().buttonRemove->isEnabled());
    EXPECT_FALSE(setup().buttonScan->isEnabled());
}

TEST_F(SetupConfigTest, MissingFileIsReportedAndChangesNothing) {
    Create();
    setup().ListBox1->addItem("/KEEP/");
    // The message is expected as a posted one, not one shown during the load.
    dialogs.expectPostedMessage("Error! I cannot locate Configuration file.");
    setup().LoadConfig();
    // Unlike a file with a bad port, a missing file leaves the list as it was.
    EXPECT_EQ(entries(setup()), std::vector<std::string>{"/KEEP/"});
}

TEST_F(SetupConfigTest, SaveRebuildsTheFileFromItsOwnKeysInOrder) {
    Create();
    // The old file has another section and an unknown key; neither one survives the save.
    dir.write("sonhall2.kvc", "[OTHER]\nFOO=1\n[SONHALL]\nCROSSFADE=90\nEXTRA=YES\n");
    setup().edCrossfade->setText("97");
    setup().SpinEdit2->SetValue(4000);
    setup().SpinEdit1->SetValue(2);
    setup().Edit1->setText("/LISTS/");
    setup().ListBox1->addItem("/MUSIC/A/");
    setup().ListBox1->addItem("/MUSIC/B/");
    setup().SaveConfig();
    // The order is fixed by the save, not by the old file. DIRECTORIES is the list's row count,
    // and each MP3 PATHn follows its row.
    EXPECT_EQ(keyLines(ConfigText()),
              (std::vector<std::string>{"[SONHALL]", "CROSSFADE=97", "DIRECTORIES=2", "PORT=4000",
                                        "PLAYLIST=/LISTS/", "CLIENT SONG=2", "MP3 PATH1=/MUSIC/A/",
                                        "MP3 PATH2=/MUSIC/B/"}));
    // Byte for byte what a new file gets, whatever line ends the old one had.
    EXPECT_EQ(ConfigText(),
              "[SONHALL]\r\nCROSSFADE=97\r\nDIRECTORIES=2\r\nPORT=4000\r\nPLAYLIST=/LISTS/\r\n"
              "CLIENT SONG=2\r\nMP3 PATH1=/MUSIC/A/\r\nMP3 PATH2=/MUSIC/B/\r\n");
    // Saving also sets the window's numeric crossfade from the edit text.
    EXPECT_EQ(setup().CrossfadePercent, 97);
}

// A new file gets the program's spelling; one that is replaced keeps its name on disk.
TEST_F(SetupConfigTest, SaveKeepsTheNameOnDiskOrSpellsANewOneAsTheProgramDoes) {
    // Names are matched without regard to case, so both spellings show and two files side by side
    // would count as two.
    const auto settingsFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (kv::UpperCase(e.path().filename().string()) == "SONHALL2.KVC")
                names.push_back(e.path().filename().string());
        return names;
    };
    Create();
    setup().edCrossfade->setText("97");
    setup().SaveConfig();
    EXPECT_EQ(settingsFiles(), std::vector<std::string>{"sonhall2.kvc"});

    // The rename relies on a case-sensitive file system, where the two names are different
    // entries.
    std::filesystem::rename(dir / "sonhall2.kvc", dir / "SONHALL2.KVC");
    setup().edCrossfade->setText("95");
    setup().SaveConfig();
    EXPECT_EQ(settingsFiles(), std::vector<std::string>{"SONHALL2.KVC"});
    EXPECT_NE(ConfigText().find("CROSSFADE=95"), std::string::npos);
}

TEST_F(SetupConfigTest, SaveWithACrossfadeThatIsNoNumberKeepsTheOldFile) {
    Create();
    WriteConfig("[SONHALL]\nCROSSFADE=90\n");
    const std::string before = ConfigText();
    setup().edCrossfade->setText("9x");
    // The bad crossfade throws before the file is replaced, so the old bytes remain.
    EXPECT_THROW(setup().SaveConfig(), platform::Error);
    EXPECT_EQ(ConfigText(), before);
}

// The settings the window holds, as the keys give them.
struct Settings {
    std::string crossfade;
    int port = 0, limit = 0;
    std::string playlist;
    std::vector<std::string> folders;
    // The defaulted comparison lets one expectation check every field of a load at once.
    bool operator==(const Settings&) const = default;
};

// A save killed at any moment of its one replace leaves all the old settings or all the new
// ones for the next load, and the next save removes the temporary it left.
TEST_F(SetupConfigTest, ASaveKilledAtAnyMomentLeavesAllOldOrAllNewSettings) {
    Create();
    // The two sets differ in every field, so a load that mixed them would match neither.
    const Settings before{"95", 2323, 3, "/LISTS/", {"/MUSIC/ROCK/", "/MUSIC/JAZZ/"}};
    const Settings after{"91", 4000, 2, "/NEW LISTS/", {"/A/", "/B/", "/C/"}};
    const auto show = [&](const Settings& s) {
        setup().edCrossfade->setText(QString::fromStdString(s.crossfade));
        setup().SpinEdit2->SetValue(s.port);
        setup().SpinEdit1->SetValue(s.limit);
        setup().Edit1->setText(QString::fromStdString(s.playlist));
        setup().ListBox1->clear();
        for (const std::string& folder : s.folders)
            setup().ListBox1->addItem(QString::fromStdString(folder));
    };
    const auto shown = [&] {
        return Settings{setup().edCrossfade->text().toStdString(), setup().SpinEdit2->Value(),
                        setup().SpinEdit1->Value(), setup().Edit1->text().toStdString(),
                        entries(setup())};
    };
    testing_support::KillAtEveryMoment(
        [&] {
            show(before);
            setup().SaveConfig();
            show(after);
        },
        [&] { setup().SaveConfig(); },
        [&](const std::string& moment, bool saved) {
            SCOPED_TRACE(moment);
            // The reset values match neither set, so a load that read nothing would fail the
            // check.
            show({"90", 1, 1, "", {}});
            setup().LoadConfig();
            EXPECT_EQ(shown(), saved ? after : before);
            // This save runs after the kill and must clear what was left. Only names containing
            // "kvc" are gathered, so a leftover with another name would not be counted here.
            setup().SaveConfig();
            std::vector<std::string> settingsFiles;
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                if (e.path().filename().string().find("kvc") != std::string::npos)
                    settingsFiles.push_back(e.path().filename().string());
            EXPECT_EQ(settingsFiles, std::vector<std::string>{"sonhall2.kvc"});
        });
}

// A save that cannot replace the file (its owner made it read-only) keeps it as it was and
// says so.
TEST_F(SetupConfigTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    Create();
    WriteConfig("[SONHALL]\nCROSSFADE=90\nPORT=80\n");
    const std::string before = ConfigText();
    ::chmod((dir / "sonhall2.kvc").c_str(), 0444);
    setup().edCrossfade->setText("97");
    // The expected box names the file's full path in upper case.
    dialogs.expectMessage("Error while writing Configuration file.\n\nUnable to write to " +
                          kv::UpperCase(dir / "sonhall2.kvc"));
    setup().SaveConfig();
    // A count of 0 pending means the expected box did come.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(ConfigText(), before);
}

// A save against every write fault: the old settings or the new ones, and a box names the
// file of every failed save.
TEST_F(SetupConfigTest, EveryWriteFaultLeavesOldOrNewSettingsAndABoxNamesTheFile) {
    Create();
    // The second callback writes a fresh file, loads it, changes the crossfade and returns the
    // path the faults target. The third runs the save. The empty braces leave that member at its
    // default, and the last callback expects one box for each failed save.
    testing_support::CheckWriteFaults({"the configuration's save",
                                       [&] {
                                           WriteConfig("[SONHALL]\nCROSSFADE=95\nPORT=2323\n");
                                           setup().LoadConfig();
                                           setup().edCrossfade->setText("91");
                                           return dir / "sonhall2.kvc";
                                       },
                                       [&] { setup().SaveConfig(); },
                                       {},
                                       [&] { dialogs.expectMessage(); }},
                                      dialogs, dir.path());
}

}  // namespace
}  // namespace server_testing
