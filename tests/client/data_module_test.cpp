// The data module: look-ups, record fields, the queue and its caption, the playlist combo.
#include "client/data_module.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "client/main_window.h"
#include "client/setup_window.h"
#include "common/song_record.h"
#include "platform/errors.h"
#include "platform/widgets/status_panels.h"
#include "tests/client/client_test_support.h"

namespace client_testing {
namespace {

// Builds a record with fixed fields and a title that starts with a space, so the getters' trimming
// is tested; genre is the column's three-character text.
std::string RecordText(int number, std::string_view path, std::string_view genre = "017") {
    kv::SongFields f;
    f.title = " Title " + std::to_string(number);
    f.artist = "Artist";
    f.genre = std::string(genre);
    f.album = "Album";
    f.year = "1999";
    f.comment = "Comment";
    f.path = std::string(path);
    return kv::BuildSongRecord(number, f);
}

kv::Song Record(int number, std::string_view path, std::string_view genre = "017") {
    return SongOf(RecordText(number, path, genre));
}

// Every column's text of a queue row, in column order.
std::vector<std::string> Cells(QTreeWidgetItem* row) {
    std::vector<std::string> cells;
    for (int c = 0; c < row->columnCount(); ++c)
        cells.push_back(row->text(c).toStdString());
    return cells;
}

class DataModuleTest : public ClientTest {
  protected:
    // Three songs numbered 1 to 3, with SONG.MP3 in two folders, so a look-up by name must choose
    // between them.
    void SetUp() override {
        Create();
        main().SongLibrary = {Record(1, "/MUSIC/A/SONG.MP3"), Record(2, "/MUSIC/A/OTHER.MP3"),
                              Record(3, "/MUSIC/B/SONG.MP3")};
    }
    std::vector<std::string> PlaylistItems() {
        std::vector<std::string> items;
        for (int i = 0; i < main().ComboBox2->count(); ++i)
            items.push_back(main().ComboBox2->itemText(i).toStdString());
        return items;
    }
};

TEST_F(DataModuleTest, LookUpsGiveTheFirstExactMatchInLibraryOrder) {
    // Name look-ups match the whole file name without regard to case and with no trimming. Number
    // look-ups need the exact six-digit text, so "1" or a padded key misses.
    struct Case {
        const char* key;
        bool byName;
        int expected;
    } cases[] = {
        {"song.mp3", true, 0},  // two folders hold it: the lower number
        {"SONG.MP3", true, 0},   {"other.mp3", true, 1}, {" song.mp3", true, -1},
        {"song.mp3 ", true, -1}, {"", true, -1},         {"B/SONG.MP3", true, -1},
        {"000001", false, 0},    {"000003", false, 2},   {"1", false, -1},
        {"00001 ", false, -1},   {"", false, -1},        {"000004", false, -1},
    };
    for (const Case& c : cases) {
        const int found = c.byName ? dm().FindSongByFileName(c.key) : dm().FindSongByNo(c.key);
        EXPECT_EQ(found, c.expected) << (c.byName ? "name " : "number ") << '"' << c.key << '"';
    }
    main().SongLibrary.clear();
    EXPECT_EQ(dm().FindSongByFileName("song.mp3"), -1);
    EXPECT_EQ(dm().FindSongByNo("000001"), -1);
    // The only song is number 7 at index 0, so 000001 misses while its name still matches.
    main().SongLibrary = {Record(7, "/MUSIC/C/SONG.MP3")};
    EXPECT_EQ(dm().FindSongByFileName("song.mp3"), 0);
    EXPECT_EQ(dm().FindSongByNo("000001"), -1);
}

TEST_F(DataModuleTest, GettersTrimTheirColumnsAndNameTheGenre) {
    EXPECT_EQ(dm().GetSongNo(2), "000003");
    EXPECT_EQ(dm().GetTitle(2), "Title 3");
    EXPECT_EQ(dm().GetArtist(0), "Artist");
    EXPECT_EQ(dm().GetAlbum(0), "Album");
    EXPECT_EQ(dm().GetYear(0), "1999");
    EXPECT_EQ(dm().GetComment(0), "Comment");
    EXPECT_EQ(dm().GetFilePath(2), "/MUSIC/B/");
    EXPECT_EQ(dm().GetFileName(2), "SONG.MP3");
    EXPECT_THROW(dm().GetTitle(3), platform::Error);
    EXPECT_THROW(dm().GetTitle(-1), platform::Error);

    // Record columns 66 to 68 are overwritten with each case's genre text; " 7 " shows that
    // padding is trimmed.
    struct Case {
        const char* column;
        const char* name;
    } genres[] = {{"017", "Rock"},  {"012", "Other"},   {"200", "Blank"},  {"300", "Space"},
                  {"   ", "BLANK"}, {"x1 ", "<error>"}, {" 7 ", "Hip-Hop"}};
    for (const Case& c : genres) {
        std::string record = RecordText(1, "/M/X.MP3");
        record.replace(66, 3, c.column);
        main().SongLibrary = {SongOf(record)};
        EXPECT_EQ(dm().GetGenreName(0), c.name) << '"' << c.column << '"';
    }
}

TEST_F(DataModuleTest, AddSongToQueAppendsARowAndRefreshesTheCaption) {
    QTreeWidget* queue = main().ListView1;
    // The caption starts with two spaces on each side, and adding a song, even an unknown one,
    // rewrites it.
    EXPECT_EQ(main().GroupSongQue->title(), "[  SONG QUE  ]");
    // Number 9 is not in the library, so no row is added.
    dm().AddSongToQue("000009");
    EXPECT_EQ(queue->topLevelItemCount(), 0);
    EXPECT_EQ(main().GroupSongQue->title(), "[ SONG QUE ]");

    kv::SongFields f;
    f.title = std::string(30, 'T');
    // A 30-character title and a 28-character folder, so both columns must widen.
    f.path = "/MUSIC/" + std::string(20, 'D') + "/SONG.MP3";
    main().SongLibrary.push_back(SongOf(kv::BuildSongRecord(4, f)));
    queue->setColumnWidth(4, 300);
    dm().AddSongToQue("000003");
    dm().AddSongToQue("000004");
    // Song 3 is queued twice, and the duplicate is kept as its own row.
    dm().AddSongToQue("000003");
    ASSERT_EQ(queue->topLevelItemCount(), 3);
    EXPECT_EQ(Cells(queue->topLevelItem(2)),
              (std::vector<std::string>{"000003", "Title 3", "Artist", "/MUSIC/B/", "SONG.MP3"}));
    EXPECT_EQ(queue->topLevelItem(0)->icon(0).cacheKey(), main().ImageList1[0].cacheKey());
    // Title and folder follow FitColumnWidth's 9 pixels a character plus 5, and narrower fits
    // leave a column as it was.
    const std::vector<int> widths{84, 9 * 30 + 5, 120, 9 * 28 + 5, 300};  // 59 < 84; 95 < 300
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(queue->columnWidth(c), widths[static_cast<size_t>(c)]) << c;
    // The caption counts three rows, the played count set here and zero repeats.
    main().PlayedCount = 1;
    dm().UpdateSongQueCaption();
    EXPECT_EQ(main().GroupSongQue->title(), "[ SONG QUE (Total/Played/Repeat: 3/1/0) ]");
}

TEST_F(DataModuleTest, StatusTextGoesToItsPanel) {
    // Panels are addressed by index, and panel 0 was never set.
    dm().SetStatusText(1, "Hello");
    dm().SetStatusText(2, "PLAY");
    EXPECT_EQ(main().StatusBar1->Text(1), "Hello");
    EXPECT_EQ(main().StatusBar1->Text(2), "PLAY");
    EXPECT_EQ(main().StatusBar1->Text(0), "");
}

TEST_F(DataModuleTest, PlaylistComboListsThePlaylistFolderOnlyWhenItHoldsPlaylists) {
    // On a case-insensitive file system these two names are one file; either way a single
    // Party.ply is listed.
    dir.write("lists/PARTY.PLY", "A.MP3\r\n");
    dir.write("lists/party.ply", "B.MP3\r\n");
    dir.write("lists/chill.ply", "");
    dir.write("lists/notes.txt", "");
    dir.write("lists/sub/deep.ply", "");
    dir.mkdir("empty");
    setup().Edit2->setText(QString::fromStdString(Entry("lists")));
    // Label6 is reset to 0 once playlists are found, whatever it held.
    main().Label6->setText("4");
    dm().RefreshPlaylistCombo();
    // Only .ply files directly in the folder are listed, sorted, with the first letter upper case
    // and the rest lower case.
    EXPECT_EQ(PlaylistItems(), (std::vector<std::string>{"Chill.ply", "Party.ply"}));
    EXPECT_EQ(main().Label6->text(), "0");
    // The setup window's file list box is left with no mask and no items afterwards.
    EXPECT_EQ(setup().FileListBox1.Mask(), "");
    EXPECT_TRUE(setup().FileListBox1.Items().empty());

    // Blank, missing, empty and non-folder paths leave the combo and Label6 as they were.
    for (const std::string& folder : {std::string(), std::string("  "), Entry("empty"),
                                      Entry("missing"), Entry("lists/notes.txt")}) {
        main().Label6->setText("4");
        setup().Edit2->setText(QString::fromStdString(folder));
        dm().RefreshPlaylistCombo();
        EXPECT_EQ(PlaylistItems(), (std::vector<std::string>{"Chill.ply", "Party.ply"})) << folder;
        EXPECT_EQ(main().Label6->text(), "4") << folder;
    }
}

TEST(FitColumnWidth, GrowsToNinePixelsACharacterAndFiveAndNeverShrinks) {
    // "abc" needs 9*3+5=32, so width 20 grows to 32 while 50 and 32 stay as they are; an empty
    // text gives 5, even from a negative width.
    struct Case {
        const char* text;
        int width, expected;
    } cases[] = {{"abc", 20, 32}, {"abc", 50, 50}, {"", 0, 5}, {"abc", 32, 32}, {"", -3, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(sonpad::TDm::FitColumnWidth(c.text, c.width), c.expected)
            << c.text << " " << c.width;
}

}  // namespace
}  // namespace client_testing
