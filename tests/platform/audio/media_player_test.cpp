/*
 * These tests cover MediaPlayer objects made by an AudioEngine that renders in steps into a
 * buffer, which the signal checks then measure. They check each fixture's length at open against
 * what actually plays, and case-insensitive file lookup. They check that failed opens raise an
 * error naming the file in quotes, and that damaged data never leaves a player stuck in Playing.
 * The rest follow the NotOpen, Stopped and Playing modes through play, stop, seek, close and a
 * second open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/audio/audio_engine.h"
#include "platform/errors.h"
#include "tests/platform/audio/signal_checks.h"
#include "tests/support/temp_dir.h"

namespace {

using audio_checks::fixture;
using audio_checks::peak;
using audio_checks::soundingMs;
using audio_checks::toneLevel;
using platform::audio::AudioEngine;
using platform::audio::MediaPlayer;
using platform::audio::PlayerMode;
using platform::audio::RenderOptions;
using testing_support::readFile;
using testing_support::TempDir;

// Half of the 16-bit sample range; a tone counts as present above half of this and as absent below
// kAbsent.
constexpr double kHalfScale = 16384;
constexpr double kPresent = kHalfScale / 2;
constexpr double kAbsent = 300;

// One engine serves each test; its rendered buffer grows with every renderMs call until
// clearRendered empties it.
class RenderedPlayer : public ::testing::Test {
  protected:
    // Creates a player, names the file and opens it, so a bad file throws here.
    std::unique_ptr<MediaPlayer> opened(const std::string& name) {
        auto player = engine.createPlayer();
        player->setFileName(platform::files::Name::fromOutside(name));
        player->open();
        return player;
    }
    // Renders in steps until the player stops playing (or a limit well past its length).
    void renderToEnd(MediaPlayer& player) {
        // 200 steps of 50 ms bound the loop at 10 seconds, well past the 3-second longest fixture.
        for (int step = 0; step < 200 && player.mode() == PlayerMode::Playing; ++step)
            engine.renderMs(50);
    }
    const std::vector<std::int16_t>& mix() const { return engine.rendered(); }

    AudioEngine engine{RenderOptions{}};
};

// lengthMs may exceed toneMs when the file ends in silence, as the 3-second VBR file does after
// its 2-second tone.
struct SongCase {
    const char* file;
    int lengthMs;  // the true duration of the encoded tone (plus silence)
    int toneMs;
    double hz;
};

// Lengths are exact for CBR, VBR, resampled and mono files: what open reports, and what plays.
TEST_F(RenderedPlayer, LengthIsKnownAtOpenAndIsWhatPlays) {
    const SongCase cases[] = {
        {"tone_cbr_2s.mp3", 2000, 2000, 440},
        {"tone_vbr_3s.mp3", 3000, 2000, 880},
        {"tone_22k_mono_1500ms.mp3", 1500, 1500, 440},
        {"tone_48k_1s.mp3", 1000, 1000, 660},
    };
    for (const SongCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The engine is shared across cases, so each case clears the buffer before measuring its
        // own sound.
        engine.clearRendered();
        auto player = opened(fixture(c.file));
        EXPECT_NEAR(player->length(), c.lengthMs, 30);
        EXPECT_EQ(player->mode(), PlayerMode::Stopped);
        EXPECT_EQ(player->position(), 0);

        player->play();
        EXPECT_EQ(player->mode(), PlayerMode::Playing);
        renderToEnd(*player);
        EXPECT_EQ(player->mode(), PlayerMode::Stopped);
        // A song played to its end stops with its position exactly at its length.
        EXPECT_EQ(player->position(), player->length());
        EXPECT_NEAR(soundingMs(mix()), c.toneMs, 30);
        // Both channels carry the tone, also for the mono file, at the file's own pitch.
        EXPECT_GT(toneLevel(mix(), 0.3, 0.4, c.hz, 0), kPresent);
        EXPECT_GT(toneLevel(mix(), 0.3, 0.4, c.hz, 1), kPresent);
    }
}

TEST_F(RenderedPlayer, FileNameIsFoundWithoutRegardToCase) {
    TempDir dir;
    dir.write("Songs/Tone One.Mp3", readFile(fixture("tone_cbr_2s.mp3")));
    auto player = opened(dir / "SONGS/TONE ONE.MP3");
    EXPECT_EQ(player->fileName(), dir / "SONGS/TONE ONE.MP3");
    EXPECT_NEAR(player->length(), 2000, 30);
}

TEST_F(RenderedPlayer, BadFilesRaiseAnErrorNamingTheFile) {
    TempDir dir;
    // Fixed seeds keep the noise, and so every run, the same.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct BadFile {
        std::string name;
        const char* why;
    };
    const BadFile cases[] = {
        {dir / "missing.mp3", "does not exist"},
        {fixture("not_an_mp3.mp3"), "not an MP3"},
        {fixture("tone_cbr_truncated.mp3"), "truncated"},
        {dir.write("empty.mp3", ""), "not an MP3"},
        {dir.write("text.mp3", "Title: nothing here but text\r\n"), "not an MP3"},
        {dir.write("noise.mp3", noise), ""},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = engine.createPlayer();
        player->setFileName(platform::files::Name::fromOutside(c.name));
        try {
            player->open();
            ADD_FAILURE() << "opened";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + c.name + "\""), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        // A failed open leaves the player not open, and play then throws.
        EXPECT_EQ(player->mode(), PlayerMode::NotOpen);
        EXPECT_THROW(player->play(), platform::Error);
    }
}

// Damage inside a file that opens: it plays on (or stops early), it never brings the mix down.
TEST_F(RenderedPlayer, DamagedDataInsideASongIsSurvived) {
    TempDir dir;
    std::string bytes = readFile(fixture("tone_vbr_3s.mp3"));
    std::mt19937 random(11);
    for (std::size_t i = 3000; i < 9000; ++i)
        bytes[i] = static_cast<char>(random());
    std::string headers;  // frame headers that promise data which is not there
    for (int i = 0; i < 2000; ++i)
        headers += std::string("\xFF\xFB\x90\x64", 4) + std::string(4, char(i));
    for (const std::string& name :
         {dir.write("damaged.mp3", bytes), dir.write("headers.mp3", headers)}) {
        SCOPED_TRACE(name);
        auto player = engine.createPlayer();
        player->setFileName(platform::files::Name::fromOutside(name));
        // A damaged file may be refused at open; if it is, nothing more is checked for it.
        try {
            player->open();
        } catch (const platform::Error&) {
            continue;
        }
        player->play();
        renderToEnd(*player);
        // Whatever the decoder makes of the data, the player must not still be playing after the
        // step limit.
        EXPECT_NE(player->mode(), PlayerMode::Playing);
    }
}

TEST_F(RenderedPlayer, AFailedOpenLeavesTheOpenSongPlaying) {
    auto player = opened(fixture("tone_cbr_2s.mp3"));
    player->play();
    engine.renderMs(500);
    // The new name fails to open, yet the earlier song keeps playing: 500 + 500 ms puts it at
    // 1000.
    player->setFileName(platform::files::Name::fromOutside(fixture("not_an_mp3.mp3")));
    EXPECT_THROW(player->open(), platform::Error);
    EXPECT_EQ(player->mode(), PlayerMode::Playing);
    engine.renderMs(500);
    EXPECT_EQ(player->position(), 1000);
}

TEST_F(RenderedPlayer, StopHoldsThePositionAndPlayGoesOnFromThere) {
    auto player = opened(fixture("tone_cbr_2s.mp3"));
    player->play();
    engine.renderMs(500);
    player->stop();
    EXPECT_EQ(player->mode(), PlayerMode::Stopped);
    EXPECT_EQ(player->position(), 500);
    engine.renderMs(500);
    EXPECT_EQ(player->position(), 500);
    // From just after the stop to 1 second into the mix there is no sound.
    EXPECT_LT(peak(mix(), 0.52, 1.0), 200);

    player->play();
    renderToEnd(*player);
    EXPECT_EQ(player->position(), player->length());
    // Half a second of silence in the middle; the rest of the song after it.
    EXPECT_GT(toneLevel(mix(), 1.1, 1.2, 440), kPresent);
    EXPECT_NEAR(soundingMs(mix()), 2500, 30);
}

TEST_F(RenderedPlayer, SeekMovesWithinTheSongAndEndsItAtTheLength) {
    auto player = opened(fixture("tone_cbr_2s.mp3"));
    const int length = player->length();

    player->play();
    engine.renderMs(200);
    // Play keeps going after the seek; 200 ms before it and the last 500 ms of the song give 700
    // ms of sound.
    player->seek(1500);
    EXPECT_EQ(player->mode(), PlayerMode::Playing);
    EXPECT_EQ(player->position(), 1500);
    renderToEnd(*player);
    EXPECT_EQ(player->position(), length);
    EXPECT_NEAR(soundingMs(mix()), 200 + 500, 30);

    // At the length, or past it, the song is over at once.
    for (int target : {length, length + 5000}) {
        // Rewinding first gives play something to do before the seek to or past the end.
        player->seek(0);
        player->play();
        engine.renderMs(100);
        player->seek(target);
        // The seek stops the song at once, with the position held at the length.
        EXPECT_EQ(player->mode(), PlayerMode::Stopped);
        EXPECT_EQ(player->position(), length);
        engine.clearRendered();
        engine.renderMs(300);
        EXPECT_EQ(peak(mix(), 0, 0.3), 0);
        player->play();  // nothing is left to play
        EXPECT_EQ(player->mode(), PlayerMode::Stopped);
    }

    // A stopped song stays stopped where it was moved to; before the start is the start.
    player->seek(700);
    EXPECT_EQ(player->mode(), PlayerMode::Stopped);
    EXPECT_EQ(player->position(), 700);
    player->seek(-100);
    EXPECT_EQ(player->position(), 0);
}

TEST_F(RenderedPlayer, CloseSilencesAndForgetsTheSong) {
    auto player = opened(fixture("tone_cbr_2s.mp3"));
    player->play();
    engine.renderMs(300);
    // Close leaves the player with no song: position and length are 0 and the mix is silent.
    player->close();
    EXPECT_EQ(player->mode(), PlayerMode::NotOpen);
    EXPECT_EQ(player->position(), 0);
    EXPECT_EQ(player->length(), 0);
    engine.clearRendered();
    engine.renderMs(300);
    EXPECT_EQ(peak(mix(), 0, 0.3), 0);
    EXPECT_THROW(player->play(), platform::Error);
    player->seek(100);  // nothing open: nothing happens
    EXPECT_EQ(player->mode(), PlayerMode::NotOpen);
}

TEST_F(RenderedPlayer, OpeningAnotherSongReplacesThePlayingOne) {
    auto player = opened(fixture("tone_cbr_2s.mp3"));
    player->play();
    engine.renderMs(300);
    player->setFileName(platform::files::Name::fromOutside(fixture("tone_vbr_3s.mp3")));
    player->open();
    // The new open stops the old song and starts the new one at 0 with its own length.
    EXPECT_EQ(player->mode(), PlayerMode::Stopped);
    EXPECT_EQ(player->position(), 0);
    EXPECT_NEAR(player->length(), 3000, 30);
    player->play();
    engine.clearRendered();
    engine.renderMs(300);
    // After the switch only the new file's 880 Hz tone sounds, and the old 440 Hz tone is gone.
    EXPECT_GT(toneLevel(mix(), 0.1, 0.2, 880), kPresent);
    EXPECT_LT(toneLevel(mix(), 0.1, 0.2, 440), kAbsent);
}

}  // namespace
