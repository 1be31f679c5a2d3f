// Decode benchmark: the CPU time of rendering a 3-minute MP3 through the audio engine against
// `mpg123 -o test` on the same file, and the CPU share of one song playing in real time.
// Usage: audio_decode_bench [--silent] [seconds of real-time play, default 10]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/audio/audio_engine.h"
#include "platform/errors.h"

namespace {

using platform::audio::AudioEngine;
using platform::audio::PlayerMode;

// Each side's figures are the minimum over this many runs, so the fastest run of the engine is
// compared with the fastest run of mpg123.
constexpr int kRuns = 3;

// Reads the given clock as seconds. The render uses the calling thread's clock, and the real-time
// part uses the whole process's clock, so time spent on any of its threads counts there.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Converts the microsecond timeval that rusage reports, so user and system time can be added as
// seconds.
double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Only a zero status from std::system counts as success; any other status, including a shell that
// could not start, is a failure.
bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

struct RenderTimes {
    double open = 0, total = 0;
};

// Only this thread's CPU time counts, from before open until the player leaves Playing. Each
// renderFrames call asks for 44100 frames, one second of the 44.1 kHz file made below.
RenderTimes renderThroughEngine(const std::string& file) {
    AudioEngine engine{platform::audio::RenderOptions{false, ""}};
    auto player = engine.createPlayer();
    player->setFileName(platform::files::Name::fromOutside(file));
    const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    player->open();
    const double opened = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    player->play();
    while (player->mode() == PlayerMode::Playing)
        engine.renderFrames(44100);
    const double done = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    // Both figures run from the same start, so the total includes the open.
    return {opened - start, done - start};
}

// CPU time (user + system) of one `mpg123 -q -o test` run.
double mpg123Seconds(const std::string& file) {
    // The child replaces itself with mpg123. If exec fails, _exit(127) ends the child without
    // running the copied process's exit handlers or flushing its stdio buffers. The parent then
    // sees a non-zero status and returns -1.
    const pid_t child = fork();
    if (child == 0) {
        execlp("mpg123", "mpg123", "-q", "-o", "test", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reaps this child and fills its resource usage. A failed fork, a failed wait, a death
    // by signal or a non-zero exit all give -1, which main treats as mpg123 missing or failing.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    bool silent = false;
    int playSeconds = 10;
    // "--silent" may appear anywhere among the arguments. Any other argument goes through atoi and
    // is clamped to at least 1, so "abc" gives 1 second and "30" gives 30.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--silent")
            silent = true;
        else
            playSeconds = std::max(1, std::atoi(argv[i]));
    }

    // The process id in the name keeps two benchmarks that run at once from sharing one file.
    const std::string file = "/tmp/sonh_bench_3min_" + std::to_string(getpid()) + ".mp3";
    std::printf("Making a 3-minute MP3 (sox + lame, 192 kbit/s) in %s ...\n", file.c_str());
    // 180 seconds of 16-bit stereo at 44.1 kHz, a sine with pink noise, is piped as WAV into lame
    // at 192 kbit/s.
    if (!run("sox -n -r 44100 -c 2 -b 16 -t wav - synth 180 sine 330 pinknoise vol 0.3 "
             "2>/dev/null | lame --quiet -b 192 - " +
             file)) {
        std::fprintf(stderr, "sox or lame failed (scripts/install-deps installs them)\n");
        return 1;
    }

    int rc = 0;
    try {
        // The start values are far above any real time, so the first run's figures replace them
        // through std::min.
        RenderTimes engineBest{1e9, 1e9};
        double mpg123Best = 1e9;
        for (int r = 0; r < kRuns; ++r) {
            const RenderTimes t = renderThroughEngine(file);
            engineBest.open = std::min(engineBest.open, t.open);
            engineBest.total = std::min(engineBest.total, t.total);
            // The engine run and the mpg123 run alternate within each round, so background load
            // falls on both alike.
            const double m = mpg123Seconds(file);
            if (m < 0)
                throw platform::Error("mpg123 -o test failed (is mpg123 installed?)");
            mpg123Best = std::min(mpg123Best, m);
        }
        std::printf("\nRendering 180 s of audio (best of %d runs, CPU time):\n", kRuns);
        std::printf("  engine (open and scan %.3f s included)  %.3f s\n", engineBest.open,
                    engineBest.total);
        std::printf("  mpg123 -o test                         %.3f s\n", mpg123Best);
        // For example, an engine total of 1.80 s against 1.50 s for mpg123 prints 1.20, exactly at
        // the goal.
        std::printf("  ratio engine / mpg123                  %.2f   (goal <= 1.2)\n",
                    engineBest.total / mpg123Best);

        AudioEngine engine{silent ? platform::audio::RealTimeOptions{""}
                                  : platform::audio::RealTimeOptions{}};
        auto player = engine.createPlayer();
        player->setFileName(platform::files::Name::fromOutside(file));
        player->open();
        player->play();
        std::this_thread::sleep_for(std::chrono::seconds(1));  // past the driver's start-up
        // The CPU time and the wall time both start after the one-second wait. The share divides
        // by the measured wall time, not the requested one, since sleep can overshoot: 0.05 s of
        // CPU over 10.0 s prints 0.50 %.
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto wall0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(playSeconds));
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("\nOne song playing in real time for %.1f s (output: %s):\n", wall,
                    engine.output().c_str());
        std::printf("  CPU share of one core                  %.2f %%  (goal <= 1 %%)\n",
                    100 * cpu / wall);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    std::remove(file.c_str());
    return rc;
}
