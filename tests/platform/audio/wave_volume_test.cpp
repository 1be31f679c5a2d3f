/*
 * Tests three things: the mapping between 16-bit volumes 0..65535 and a device's own range, the
 * single gain device that engineGainDevices puts over an AudioEngine, and systemWaveOutDevices. In
 * a 32-bit volume the low 16 bits act on the left channel (even sample indices) and the high 16
 * bits on the right, as the gain cases show. renderedAt renders 500 ms of one tone at a given
 * volume, and the gain test compares it with the full-volume render. The system test only writes
 * back volumes it has just read.
 */
#include "platform/audio/wave_volume.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "platform/audio/volume_scale.h"
#include "platform/audio/wave_device.h"
#include "tests/platform/audio/signal_checks.h"

namespace {

using audio_checks::fixture;
using platform::audio::AudioEngine;
using platform::audio::RenderOptions;
using platform::audio::WAVECAPS_VOLUME;
using platform::audio::WAVEOUTCAPS;
using platform::audio::WaveOutDevices;

TEST(VolumeScale, EndsMeetAndEveryStepOfTheRangeSurvivesTheRoundTrip) {
    struct Range {
        long min, max;
    };
    // The ranges cover a negative range, a range with more steps than 16 bits, and a range of a
    // single step, 12..13.
    for (const Range r : {Range{0, 31}, Range{0, 87}, Range{0, 255}, Range{-7680, 0},
                          Range{0, 65536}, Range{12, 13}}) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        EXPECT_EQ(platform::audio::volumeToRange(0, r.min, r.max), r.min);
        EXPECT_EQ(platform::audio::volumeToRange(65535, r.min, r.max), r.max);
        EXPECT_EQ(platform::audio::volumeFromRange(r.min, r.min, r.max), 0);
        EXPECT_EQ(platform::audio::volumeFromRange(r.max, r.min, r.max), 65535);
        // The step is (max - min) / 1000 but at least 1: all 32 values of 0..31, every 65th of
        // 0..65536.
        for (long v = r.min; v <= r.max; v += std::max(1L, (r.max - r.min) / 1000)) {
            const auto volume = platform::audio::volumeFromRange(v, r.min, r.max);
            // A range value taken to a volume and back must not move, so no step of the range is
            // lost.
            ASSERT_EQ(platform::audio::volumeToRange(volume, r.min, r.max), v);
        }
    }
    // 32768 × 100 / 65535 is about 50.0008, giving 50.
    EXPECT_EQ(platform::audio::volumeToRange(32768, 0, 100), 50);
    // 50 × 65535 / 100 is 32767.5, and the expected 32768 shows the result is not truncated down.
    EXPECT_EQ(platform::audio::volumeFromRange(50, 0, 100), 32768);
    // A broken range (max not above min) and values outside the range stay in bounds.
    EXPECT_EQ(platform::audio::volumeToRange(40000, 5, 5), 5);
    // An empty range maps any value to volume 0 and any volume to min.
    EXPECT_EQ(platform::audio::volumeFromRange(9, 5, 5), 0);
    // Values below the range clamp to 0, and values above it to 65535.
    EXPECT_EQ(platform::audio::volumeFromRange(-3, 0, 10), 0);
    EXPECT_EQ(platform::audio::volumeFromRange(99, 0, 10), 65535);
}

// The mix of a rendering engine through its gain device set to `volume`.
std::vector<std::int16_t> renderedAt(std::uint32_t volume) {
    AudioEngine engine{RenderOptions{}};
    // The volume is set before the player exists, so the whole render is at that gain.
    auto devices = platform::audio::engineGainDevices(engine);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(devices->waveOutSetVolume(0, volume));
    auto player = engine.createPlayer();
    player->setFileName(platform::files::Name::fromOutside(fixture("tone_cbr_2s.mp3")));
    player->open();
    player->play();
    engine.renderMs(500);
    return engine.rendered();
}

TEST(GainDevice, ScalesTheRenderedMixPerChannel) {
    const auto full = renderedAt(0xFFFFFFFF);
    struct Case {
        std::uint32_t volume;
        int leftDivisor, rightDivisor;  // 0: silent
    };
    for (const Case c :
         {Case{0x80008000, 2, 2}, Case{0, 0, 0}, Case{0x0000FFFF, 1, 0}, Case{0x80000000, 0, 2}}) {
        SCOPED_TRACE(c.volume);
        const auto mix = renderedAt(c.volume);
        ASSERT_EQ(mix.size(), full.size());
        for (std::size_t i = 0; i < mix.size(); ++i) {
            // The mix is interleaved stereo: even indices are left samples, odd indices right.
            const int divisor = i % 2 == 0 ? c.leftDivisor : c.rightDivisor;
            // Integer division truncates, while the gain may round the other way, hence the
            // tolerance of 1 below: a full sample of 16383 expects 8191, and 8192 also passes.
            const int expected = divisor == 0 ? 0 : full[i] / divisor;
            ASSERT_NEAR(mix[i], expected, 1) << "sample " << i;
        }
    }
}

TEST(GainDevice, IsOneDeviceWithVolumeControlThatReadsBackWhatWasSet) {
    AudioEngine engine{RenderOptions{}};
    auto devices = platform::audio::engineGainDevices(engine);
    // The gain device is the only device, at index 0.
    ASSERT_EQ(devices->waveOutGetNumDevs(), 1u);
    WAVEOUTCAPS caps;
    ASSERT_TRUE(devices->waveOutGetDevCapsA(0, caps));
    EXPECT_TRUE(caps.dwSupport & WAVECAPS_VOLUME);
    EXPECT_FALSE(caps.szPname.empty());

    std::uint32_t volume = 0;
    ASSERT_TRUE(devices->waveOutGetVolume(0, volume));
    EXPECT_EQ(volume, 0xFFFFFFFFu);  // full volume at the start
    ASSERT_TRUE(devices->waveOutSetVolume(0, 0x12345678));
    ASSERT_TRUE(devices->waveOutGetVolume(0, volume));
    EXPECT_EQ(volume, 0x12345678u);
    // The volume set through the device is the engine's gain itself.
    EXPECT_EQ(engine.gain(), 0x12345678u);

    // Index 1 is past the only device, so each call fails.
    EXPECT_FALSE(devices->waveOutGetDevCapsA(1, caps));
    EXPECT_FALSE(devices->waveOutGetVolume(1, volume));
    EXPECT_FALSE(devices->waveOutSetVolume(1, 0));
}

// Whatever the machine has, some device controls the volume. Real cards are only read (and
// set to what they hold), so running the tests never changes the user's volume.
TEST(SystemDevices, SomeDeviceHasVolumeControl) {
    AudioEngine engine{RenderOptions{}};
    const std::size_t cards = platform::audio::alsaCardDevices().size();
    auto devices = platform::audio::systemWaveOutDevices(engine);
    const std::uint32_t count = devices->waveOutGetNumDevs();
    ASSERT_GE(count, cards);
    // Every card is listed, and the engine's gain may follow them as one extra device.
    ASSERT_LE(count, cards + 1);

    // count stands for "none found"; the loop stops at the first device with volume control.
    std::uint32_t chosen = count;
    for (std::uint32_t d = 0; d < count && chosen == count; ++d) {
        WAVEOUTCAPS caps;
        ASSERT_TRUE(devices->waveOutGetDevCapsA(d, caps));
        if (caps.dwSupport & WAVECAPS_VOLUME)
            chosen = d;
    }
    ASSERT_LT(chosen, count);
    std::uint32_t volume = 0;
    ASSERT_TRUE(devices->waveOutGetVolume(chosen, volume));
    // Writing back the volume just read leaves a real card as it was.
    EXPECT_TRUE(devices->waveOutSetVolume(chosen, volume));

    if (chosen == cards) {  // the engine's own gain: no card had a volume
        EXPECT_TRUE(devices->waveOutSetVolume(chosen, 0x40004000));
        EXPECT_EQ(engine.gain(), 0x40004000u);
    }
    // Index count is one past the last device.
    EXPECT_FALSE(devices->waveOutGetVolume(count, volume));
}

}  // namespace
