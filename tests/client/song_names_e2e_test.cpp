// Songs whose file names nearly match another's, through both real programs: the client
// submits each queued song by its own file name, the real sonhall2 opens that very file (its
// length and size tell which), and the client shows the tags of the song the server names.
// Case twins, a leading blank, a twin that vanished on the server, NFC beside NFD and a name
// that is no UTF-8.
#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "client/data_module.h"
#include "client/main_window.h"
#include "platform/qt/tick_timer.h"
#include "tests/client/client_test_support.h"
#include "tests/support/mp3_fixtures.h"
#include "tests/support/program_process.h"
#include "tests/support/socket_peers.h"
#include "tests/support/waits.h"

namespace client_testing {
namespace {

using namespace std::chrono_literals;
using testing_support::TagBlock;

using testing_support::kOneAndAHalf;
using testing_support::kThreeSeconds;
using testing_support::kTwoSeconds;
using testing_support::Tone;

// One file that both programs hold under the same name, each with its own tag; the tone's
// length tells which file the server opened.
struct NamedSong {
    std::string name;
    Tone tone;
    std::string title;  // the client's tag; the server's is "Server " + title
};

std::string UpperCase(std::string text) {
    for (char& c : text)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return text;
}

// What the client showed of one song the server played.
struct Shown {
    std::string fileName;  // as the "#PLY" reply gave it, upper-cased by the client
    int length = 0;
    int size = 0;
    std::string title;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << testing::PrintToString(s.fileName) << ", " << s.length << " ms, " << s.size
        << " bytes, " << testing::PrintToString(s.title) << "}";
}

class SongNamesE2eTest : public ClientTest {
  protected:
    // The real sonhall2 in a folder of its own with these songs, listening.
    void StartServer(const std::vector<NamedSong>& songs, int songLimit) {
        port = testing_support::FreePort();
        const std::string runtime = std::string(SONH_RUNTIME_DIR) + "/";
        for (const char* name : {"sonhall2", "meter.avi", "connect.avi", "SONHALL2.HLP"})
            std::filesystem::copy_file(runtime + name, serverDir / name);
        serverDir.mkdir("music");
        for (const NamedSong& song : songs)
            serverDir.write("music/" + song.name,
                            testing_support::readFile(testing_support::FixtureMp3(song.tone.file)) +
                                TagBlock("Server " + song.title));
        serverDir.write("sonhall2.kvc",
                        "[SONHALL]\r\nCROSSFADE=98\r\nDIRECTORIES=1\r\nPORT=" +
                            std::to_string(port) + "\r\nCLIENT SONG=" + std::to_string(songLimit) +
                            "\r\nMP3 PATH1=" + UpperCase(serverDir / "music/") + "\r\n");
        server = std::make_unique<testing_support::ProgramProcess>(serverDir / "sonhall2",
                                                                   serverDir / "program.log");
        ASSERT_TRUE(server->started());
        // It listens once its scan is done, some seconds after its window shows.
        testing_support::LineClient probe;
        ASSERT_TRUE(testing_support::WaitUntil([&] { return probe.Connect(port); }, 90s))
            << server->Log();
    }

    void StartClient(const std::vector<NamedSong>& songs) {
        dir.mkdir("music");
        for (const NamedSong& song : songs)
            dir.write("music/" + song.name, testing_support::Mp3Bytes(TagBlock(song.title)));
        WriteConfig("[SONPAD]\nPLAY HERE=YES\nDIRECTORIES=1\nCLIENT NAME=KITCHEN\nPORT=" +
                    std::to_string(port) +
                    "\nSERVER IP=127.0.0.1\nREMOVE SONG=NO\nPLAY ONCE=YES\n"
                    "PLAY IN SEQUENCE=YES\nSEQUENTIAL PLAY=5\nMP3 PATH1=" +
                    Entry("music") + "\n");
        Create();
        main().FormShow();
        ASSERT_EQ(dialogs.pending(), 0u);
        ASSERT_EQ(main().SongLibrary.size(), songs.size());
    }

    void Queue(const std::string& title) {
        for (int i = 0; i < static_cast<int>(main().SongLibrary.size()); ++i)
            if (dm().GetTitle(i) == title) {
                dm().AddSongToQue(dm().GetSongNo(i));
                return;
            }
        ADD_FAILURE() << "no song titled " << title;
    }

    // Ticks the client's timer, as the running timer would, until `count` songs have shown
    // or the (generous) deadline passed; each song as the client showed it.
    std::vector<Shown> WatchPlayed(size_t count, std::chrono::seconds timeout) {
        std::vector<Shown> played;
        std::string shownId;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (played.size() < count && std::chrono::steady_clock::now() < end) {
            if (main().Timer1->Enabled())
                main().Timer1->OnTimer();
            const std::string id = main().CurrentSongId;
            if (!id.empty() && id != shownId && main().CurrentLength > 0) {
                shownId = id;
                played.push_back({main().CurrentFileName, main().CurrentLength,
                                  main().CurrentFileSize, main().CurrentTitle});
            }
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(20ms);
        }
        return played;
    }

    testing_support::TempDir serverDir;
    int port = 0;
    std::unique_ptr<testing_support::ProgramProcess> server;
};

// Each row: the song queued, the file the server must open, and the tags the client shows.
TEST_F(SongNamesE2eTest, EachQueuedSongIsPlayedFromItsOwnFile) {
    const std::string nfc = "caf\xC3\xA9.mp3", nfd = "cafe\xCC\x81.mp3", latin1 = "caf\xE9.mp3";
    const std::vector<NamedSong> library = {
        {"TWIN.MP3", kOneAndAHalf, "Upper"},  {"Twin.mp3", kTwoSeconds, "Mixed"},
        {"twin.mp3", kThreeSeconds, "Lower"}, {" lead.mp3", kThreeSeconds, "Blank"},
        {"lead.mp3", kTwoSeconds, "Plain"},   {"Gone.mp3", kThreeSeconds, "Vanished"},
        {"gone.mp3", kOneAndAHalf, "Stays"},  {nfc, kOneAndAHalf, "Composed"},
        {nfd, kTwoSeconds, "Decomposed"},     {latin1, kThreeSeconds, "Latin"},
    };
    StartServer(library, 5);
    // After the server's scan: its library still lists the file.
    std::filesystem::remove(serverDir / "music/Gone.mp3");
    StartClient(library);

    // The server names the song it plays by its queue record's path, upper case and trimmed:
    // of twins and of a name with a leading blank the client can show only the song of that
    // name (none: not compared). The server opens each song's own file all the same.
    const struct {
        const char* title;  // the client's song queued
        const char* shown;  // the title the client shows while the server plays it
    } rows[] = {
        {"Mixed", nullptr},           {"Lower", nullptr},       {"Upper", "Upper"},
        {"Blank", nullptr},           {"Plain", "Plain"},       {"Stays", nullptr},
        {"Decomposed", "Decomposed"}, {"Composed", "Composed"}, {"Latin", "Latin"},
    };
    std::vector<Shown> expected;
    for (const auto& row : rows) {
        Queue(row.title);
        const auto song = std::find_if(library.begin(), library.end(),
                                       [&](const NamedSong& s) { return s.title == row.title; });
        const std::string file = serverDir / ("music/" + song->name);
        expected.push_back({UpperCase(song->name.substr(song->name.find_first_not_of(' '))),
                            song->tone.lengthMs, static_cast<int>(std::filesystem::file_size(file)),
                            row.shown ? row.shown : ""});
    }

    main().SpeedButton2->click();
    ASSERT_FALSE(main().LocalMode) << server->Log();
    main().btnPlay->click();
    std::vector<Shown> played = WatchPlayed(expected.size(), 120s);
    // The decoder's length may differ from the tone's by a frame.
    for (size_t i = 0; i < played.size() && i < expected.size(); ++i) {
        if (std::abs(played[i].length - expected[i].length) <= 100)
            played[i].length = expected[i].length;
        if (expected[i].title.empty())
            played[i].title.clear();
    }
    EXPECT_EQ(played, expected) << server->Log();
}

}  // namespace
}  // namespace client_testing
