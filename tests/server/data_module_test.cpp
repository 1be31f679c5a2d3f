// Look-ups over the library and the queue records.
#include "server/data_module.h"

#include <QListWidget>

#include "common/song.h"
#include "common/song_record.h"
#include "common/text_helpers.h"
#include "platform/widgets/status_panels.h"
#include "server/main_window.h"
#include "tests/server/server_test_support.h"

namespace server_testing {
namespace {

using sonhall::TaDm;

// Builds a library record through kv::BuildSongRecord; the genre is fixed, so only the number,
// title and path differ between the tests' songs.
std::string record(int n, std::string_view title, std::string_view path) {
    kv::SongFields f;
    f.title = std::string(title);
    f.genre = "1";
    f.path = std::string(path);
    return kv::BuildSongRecord(n, f);
}

// A song as a scan makes it, with the file its listing gave.
kv::Song song(int n, std::string_view title, std::string_view folder, std::string_view name) {
    // The folder is joined to the name as given, so each folder passed here must end with "/".
    const std::string path = std::string(folder) + std::string(name);
    return {record(n, title, path), platform::files::Name::exact(path)};
}

// The library holds three songs, and two of them share the name SONG.MP3 in different folders,
// which is what the first-match checks rely on.
class DataModuleTest : public ServerTest {
  protected:
    void SetUp() override {
        Create();
        main().SongLibrary = {song(1, "FIRST", "/MUSIC/A/", "SONG.MP3"),
                              song(2, "OTHER", "/MUSIC/A/", "OTHER.MP3"),
                              song(3, "SECOND", "/MUSIC/B/", "SONG.MP3")};
        // The search bound follows the library; a test below sets it to zero to act as a scan in
        // progress.
        dm().LibraryCount = 3;
    }
    // Reads the queue list box's lines in order, as the tests compare them.
    std::vector<std::string> display() {
        std::vector<std::string> out;
        for (int i = 0; i < main().ListBox1->count(); ++i)
            out.push_back(main().ListBox1->item(i)->text().toStdString());
        return out;
    }
};

TEST_F(DataModuleTest, FindLibraryIndexTakesTheFirstMatchOfATrimmedUpperCasedName) {
    // The name is trimmed and upper-cased before it is compared, so "  other.mp3 " matches
    // OTHER.MP3 at index 1.
    EXPECT_EQ(dm().FindLibraryIndex("  other.mp3 "), 1);
    EXPECT_EQ(dm().FindLibraryIndex("song.mp3"), 0);  // two folders hold it
    EXPECT_EQ(dm().FindLibraryIndex("none.mp3"), -1);
    main().SongLibrary.clear();
    EXPECT_EQ(dm().FindLibraryIndex("song.mp3"), -1);
}

TEST_F(DataModuleTest, QueueSongAppendsTheRecordAndItsDisplayLine) {
    EXPECT_TRUE(dm().QueueSong(" song.mp3", " kitchen"));
    ASSERT_EQ(main().SongQueue.size(), 1u);
    const std::string& q = main().SongQueue[0].record;
    // 186 columns: 6 for the song id, 40 for the client name and 140 for the path.
    EXPECT_EQ(q.size(), 186u);
    EXPECT_EQ(q.substr(0, 6), "000001");  // the first of the two folders
    // The client name is trimmed, upper-cased and padded to its 40 columns.
    EXPECT_EQ(q.substr(6, 40), "KITCHEN" + std::string(33, ' '));
    EXPECT_EQ(kv::Trim(q.substr(46)), "/MUSIC/A/SONG.MP3");
    EXPECT_EQ(display(), std::vector<std::string>{"000001 (KITCHEN) /MUSIC/A/SONG.MP3"});
    EXPECT_EQ(main().StatusBar1->Text(2), "1 song in que.");

    EXPECT_TRUE(dm().QueueSong("SONG.MP3", "KITCHEN"));
    EXPECT_EQ(dm().CountQueuedForClient("KITCHEN"), 2);
    EXPECT_EQ(dm().CountQueuedForClient("kitchen"), 0);  // stored names are upper case
    EXPECT_EQ(dm().CountQueuedForClient(" KITCHEN"), 0);
    EXPECT_EQ(main().StatusBar1->Text(2), "2 songs in que.");
}

// The record holds what its columns hold; the entry still plays the song's whole path.
TEST_F(DataModuleTest, LongClientNamesAndPathsAreCutInTheRecordAndTheSongKeepsItsFile) {
    // The folder is 132 characters, so FITS.MP3 fills the 140-column path exactly, while OVER1.MP3
    // is one too long.
    const std::string folder = "/" + std::string(130, 'D') + "/";
    main().SongLibrary = {song(7, "FITS", folder, "FITS.MP3"),  // 140 characters
                          song(8, "OVER", folder, "OVER1.MP3")};
    dm().LibraryCount = 2;
    // 45 characters, which the record cuts to its 40 columns.
    const std::string client(45, 'C');
    ASSERT_TRUE(dm().QueueSong("fits.mp3", client));
    ASSERT_TRUE(dm().QueueSong("over1.mp3", client));
    ASSERT_EQ(main().SongQueue.size(), 2u);
    for (const sonhall::QueuedSong& q : main().SongQueue) {
        EXPECT_EQ(q.record.size(), 186u);
        EXPECT_EQ(q.record.substr(6, 40), std::string(40, 'C'));
    }
    EXPECT_EQ(main().SongQueue[0].record.substr(46), folder + "FITS.MP3");
    EXPECT_EQ(main().SongQueue[1].record.substr(46), folder + "OVER1.MP");
    // The queue entry keeps the song's whole file even though its record cut the path.
    EXPECT_EQ(main().SongQueue[1].file, main().SongLibrary[1].file);
    EXPECT_EQ(display().back(), "000008 (" + std::string(40, 'C') + ") " + folder + "OVER1.MP3");
}

TEST_F(DataModuleTest, NothingToQueueStillRefreshesTheQueueStatus) {
    // A stale text shows that a failed QueueSong still rewrites the queue panel.
    main().StatusBar1->SetText(2, "stale");
    EXPECT_FALSE(dm().QueueSong("", "KITCHEN"));
    EXPECT_EQ(main().StatusBar1->Text(2), "Song que is empty.");
    main().StatusBar1->SetText(2, "stale");
    EXPECT_FALSE(dm().QueueSong("missing.mp3", "KITCHEN"));
    EXPECT_EQ(main().StatusBar1->Text(2), "Song que is empty.");
    main().SongLibrary.clear();
    EXPECT_FALSE(dm().QueueSong("song.mp3", "KITCHEN"));
    EXPECT_TRUE(main().SongQueue.empty());
    EXPECT_TRUE(display().empty());
}

TEST_F(DataModuleTest, DuringAScanOnlyTheFirstLibraryLineIsSearched) {
    // With a count of zero, only the first library entry is searched, so OTHER.MP3 is not found
    // but SONG.MP3 is.
    dm().LibraryCount = 0;
    EXPECT_FALSE(dm().QueueSong("other.mp3", "K"));
    EXPECT_TRUE(dm().QueueSong("song.mp3", "K"));
}

TEST_F(DataModuleTest, RecordColumnsAndTitles) {
    // An empty record yields empty columns rather than failing.
    EXPECT_EQ(TaDm::SongIdOf(""), "");
    EXPECT_EQ(TaDm::LibraryPathOf(""), "");
    EXPECT_EQ(TaDm::SongIdOf(main().SongLibrary[2].record), "000003");
    // The path column is trimmed and upper-cased.
    EXPECT_EQ(TaDm::LibraryPathOf(record(1, "T", "/music/x.mp3 ")), "/MUSIC/X.MP3");
    // The title comes back padded to its 30 columns; an unknown or empty id gives an empty string.
    EXPECT_EQ(dm().SongTitleById("000002"), "OTHER" + std::string(25, ' '));
    EXPECT_EQ(dm().SongTitleById("000009"), "");
    EXPECT_EQ(dm().SongTitleById(""), "");
}

TEST_F(DataModuleTest, ShowStatusWritesTheFirstPanel) {
    dm().ShowStatus("Server Closing");
    EXPECT_EQ(main().StatusBar1->Text(0), "Server Closing");
}

TEST(ColumnWidthFor, WidensToNinePixelsACharacterAndNeverShrinks) {
    struct Case {
        const char* text;
        int width, expected;
    } cases[] = {{"abc", 20, 32}, {"", 50, 50}, {"abc", 40, 40}, {"000001", 0, 59}};
    for (const Case& c : cases)
        EXPECT_EQ(TaDm::ColumnWidthFor(c.text, c.width), c.expected) << c.text << " " << c.width;
}

}  // namespace
}  // namespace server_testing
