// Names from the wire against a library of nearly equal names (a leading blank, case twins, a
// twin removed after the scan, one name in two Unicode forms, Latin-1 bytes beside UTF-8, a
// path longer than the record's column): the record "#FIL" and "#SIF" find, the file the
// player then really opens, told apart by its decoded length and its size, and what "#PLY"
// then says of it.
#include <QSlider>
#include <filesystem>

#include "platform/audio/audio_engine.h"
#include "platform/qt/tick_timer.h"
#include "server/main_window.h"
#include "tests/platform/audio/signal_checks.h"
#include "tests/server/line_protocol_fixture.h"

namespace server_testing {
namespace {

using platform::audio::PlayerMode;

struct Tone {
    const char* fixture;
    int lengthMs;
};
constexpr Tone kCbr2s{"tone_cbr_2s.mp3", 2000}, kVbr3s{"tone_vbr_3s.mp3", 3000},
    kMono1500{"tone_22k_mono_1500ms.mp3", 1500}, k48k1s{"tone_48k_1s.mp3", 1000};

// A folder whose path alone is longer than the record's 140-character path column.
const std::string kFar = "far/" + std::string(150, 'f');

struct SongFile {
    std::string path;  // under the test's folder
    Tone tone;         // names that differ only a little hold different tones
};
// In scan order (the listing sorts without regard to case, then by bytes): 000001 to 000011.
const std::vector<SongFile>& Songs() {
    static const std::vector<SongFile> songs = {
        {"music/ lead.mp3", kCbr2s},
        {"music/b\xC3\xA9te.mp3", kVbr3s},      // UTF-8
        {"music/b\xE9te.mp3", kCbr2s},          // the same name in Latin-1: not UTF-8 at all
        {"music/cafe\xCC\x81.mp3", kMono1500},  // decomposed
        {"music/caf\xC3\xA9.mp3", k48k1s},      // composed
        {"music/Gone.mp3", kVbr3s},
        {"music/gone.mp3", kCbr2s},
        {"music/lead.mp3", kVbr3s},
        {"music/TWIN.mp3", kMono1500},
        {"music/twin.mp3", k48k1s},
        {kFar + "/far.mp3", kCbr2s},
    };
    return songs;
}

int LengthOf(std::string_view path) {
    for (const SongFile& s : Songs())
        if (path == s.path)
            return s.tone.lengthMs;
    return -1;
}

class SongIdentityTest : public LineProtocolTest {
  protected:
    // A listening server whose players really decode (into memory); "Gone.mp3" is removed
    // once the scan has found it.
    void StartWithNearNames() {
        port = FreePort();
        std::filesystem::create_directories(dir / "music");
        std::filesystem::create_directories(dir / kFar);
        for (const SongFile& s : Songs())
            std::filesystem::copy_file(audio_checks::fixture(s.tone.fixture), dir / s.path);
        WriteConfig("[SONHALL]\nCROSSFADE=98\nDIRECTORIES=2\nPORT=" + std::to_string(port) +
                    "\nCLIENT SONG=3\nMP3 PATH1=" + Entry("music") + "\nMP3 PATH2=" + Entry(kFar) +
                    "\n");
        Create();
        main().MediaPlayer1 = engine.createPlayer();
        main().MediaPlayer2 = engine.createPlayer();
        main().FormShow();
        main().Timer1->Tag = 0;  // past the start-up countdown
        main().TrackBar1->setRange(0, 65535);
        main().btnActivateClick();
        ASSERT_EQ(main().SongLibrary.size(), Songs().size());
        std::filesystem::remove(dir / "music/Gone.mp3");
    }
    // The reply to line, the invitations a song start sends passed over; none when the next
    // answer is the one to a query sent after it.
    std::optional<std::string> Answer(LineClient& c, const std::string& line) {
        c.Send(line);
        c.Send("@CLIENTS:");
        std::optional<std::string> reply;
        for (;;) {
            const std::optional<std::string> next = Read(c);
            if (!next || next->starts_with("@clients:"))
                return reply;
            if (*next != "#AVL" && !reply)
                reply = next;
        }
    }

    platform::audio::AudioEngine engine{platform::audio::RenderOptions{}};
};

TEST_F(SongIdentityTest, EachNameFromTheWirePlaysTheFileOfTheRecordItFinds) {
    StartWithNearNames();
    LineClient c;
    Join(c, "KITCHEN");
    struct Case {
        std::string sent;
        const char* number;                // the record found; none: "#FILnak" and no "#SIF" reply
        std::optional<std::string> plays;  // the file the player opens; none: nothing plays
        std::string shown;                 // the name "#PLY" gives while it plays
    };
    const Case cases[] = {
        {" lead.mp3", "000001", "music/ lead.mp3", "LEAD.MP3"},
        {"lead.mp3", "000008", "music/lead.mp3", "LEAD.MP3"},
        {" LEAD.MP3", "000001", "music/ lead.mp3", "LEAD.MP3"},  // the blank is the name's own
        {"LEAD.MP3", "000008", "music/lead.mp3", "LEAD.MP3"},
        {"lead.mp3  ", "000008", "music/lead.mp3", "LEAD.MP3"},  // a peer that pads its line
        {" lead.mp3  ", "000001", "music/ lead.mp3", "LEAD.MP3"},
        {"twin.mp3", "000010", "music/twin.mp3", "TWIN.MP3"},  // the exact name first
        {"TWIN.mp3", "000009", "music/TWIN.mp3", "TWIN.MP3"},
        {"Twin.MP3", "000009", "music/TWIN.mp3", "TWIN.MP3"},  // no exact name: the first twin
        {"gone.mp3", "000007", "music/gone.mp3", "GONE.MP3"},
        {"Gone.mp3", "000006", std::nullopt, ""},  // its file vanished: missing, never its twin
        {"GONE.MP3", "000006", std::nullopt, ""},
        {"caf\xC3\xA9.mp3", "000005", "music/caf\xC3\xA9.mp3", "CAF\xC3\xA9.MP3"},
        {"cafe\xCC\x81.mp3", "000004", "music/cafe\xCC\x81.mp3", "CAFE\xCC\x81.MP3"},
        {"CAF\xC3\xA9.MP3", "000005", "music/caf\xC3\xA9.mp3", "CAF\xC3\xA9.MP3"},
        {"CAF\xC3\x89.MP3", nullptr, std::nullopt, ""},  // only a to z have a case
        {"b\xC3\xA9te.mp3", "000002", "music/b\xC3\xA9te.mp3", "B\xC3\xA9TE.MP3"},
        {"b\xE9te.mp3", "000003", "music/b\xE9te.mp3", "B\xE9TE.MP3"},
        {"B\xE9TE.MP3", "000003", "music/b\xE9te.mp3", "B\xE9TE.MP3"},
        {"far.mp3", "000011", kFar + "/far.mp3", "FAR.MP3"},  // a path past its column
        {"none.mp3", nullptr, std::nullopt, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("\"" + k.sent + "\"");
        const std::optional<std::string> info = Answer(c, "#SIF000042" + k.sent);
        if (k.number) {
            ASSERT_TRUE(info);
            EXPECT_EQ(info->substr(0, 16), std::string("#SIF000042") + k.number);
        } else {
            EXPECT_FALSE(info) << *info;
        }
        EXPECT_EQ(Answer(c, "#FIL" + k.sent), (k.number ? "#FILack" : "#FILnak") + k.sent);
        if (!k.number)
            continue;

        // The next tick starts the queued record on the first player.
        main().MediaPlayer1->close();
        if (!k.plays)
            dialogs.expectPostedError("Error 3");  // the size of a file that is not there
        main().Timer1Timer();
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_TRUE(main().SongQueue.empty());
        const platform::audio::MediaPlayer& player = *main().MediaPlayer1;
        if (k.plays) {
            const std::string file = dir / *k.plays;
            const auto size = std::to_string(std::filesystem::file_size(file));
            EXPECT_EQ(player.fileName(), file);
            EXPECT_EQ(player.mode(), PlayerMode::Playing);
            EXPECT_EQ(main().CurrentSongId, k.number);
            EXPECT_NEAR(main().CurrentLength, LengthOf(*k.plays), 50);  // what it decodes
            EXPECT_EQ(std::to_string(main().CurrentFileSize), size);
            const std::optional<std::string> status = Answer(c, "#PLY?");
            ASSERT_TRUE(status);
            EXPECT_TRUE(status->starts_with(std::string("#PLY") + k.number)) << *status;
            EXPECT_TRUE(status->ends_with("*" + k.shown + ":" + size + "$")) << *status;
        } else {
            EXPECT_NE(player.mode(), PlayerMode::Playing);
            EXPECT_EQ(main().ActivePlayer, 0);
            EXPECT_EQ(main().CurrentLength, 0);
        }
    }
}

}  // namespace
}  // namespace server_testing
