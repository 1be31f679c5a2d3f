// The paths around a whole-file replace: the rights of its temporary, its flushes, a full disk,
// a folder that refuses the temporary, and the sweep of dead temporaries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/write_faults.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::files::WriteCall;
using testing_support::readFile;
using testing_support::TempDir;
namespace fs = std::filesystem;

struct Seam {
    explicit Seam(std::function<int(WriteCall)> fault) {
        platform::files::setWriteFaultForTests(std::move(fault));
    }
    ~Seam() { platform::files::setWriteFaultForTests({}); }
};

mode_t modeOf(const std::string& f) {
    struct stat st {};
    ::stat(f.c_str(), &st);
    return st.st_mode & 07777;
}

ino_t inodeOf(const std::string& f) {
    struct stat st {};
    ::stat(f.c_str(), &st);
    return st.st_ino;
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs f as a user who may write a 0666 file but not its root-owned 0755 folder: nobody for
// the superuser; anyone else locks the folder instead.
void asUserTheFolderRefuses(const std::string& folder, const std::function<void()>& f) {
    if (::geteuid() == 0) {
        ::chmod(folder.c_str(), 0755);
        ASSERT_EQ(::seteuid(65534), 0);
        f();
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        ::chmod(folder.c_str(), 0555);
        f();
        ::chmod(folder.c_str(), 0755);
    }
}

// While its bytes are written, the temporary is its writer's alone, whatever the file's mode;
// the file keeps its mode afterwards.
TEST(FileWrites, TheTemporaryNeverHasMoreRightsThanTheFileItReplaces) {
    TempDir dir;
    for (const mode_t mode : {0600u, 0640u, 0644u, 0666u, 0755u}) {
        SCOPED_TRACE(std::to_string(mode));
        const std::string f = dir.write("songque.kvc", "old");
        ::chmod(f.c_str(), mode);
        std::vector<mode_t> seen;
        {
            const Seam seam([&](WriteCall call) {
                if (call == WriteCall::Write)
                    for (const std::string& name : entriesOf(dir.path()))
                        if (name.find(".tmp-") != std::string::npos)
                            seen.push_back(modeOf(dir / name));
                return 0;
            });
            platform::files::writeWholeFileAtomically(f, "new");
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0] & 077, 0u) << std::oct << seen[0];
        EXPECT_EQ(modeOf(f), mode);
        EXPECT_EQ(readFile(f), "new");
    }
}

// The new bytes reach the disk before the rename makes them the file's, and the rename
// reaches it after; a copy the same.
TEST(FileWrites, TheTemporaryIsFlushedBeforeItsRenameAndTheFolderAfter) {
    TempDir dir;
    const std::string source = dir.write("song.mp3", "song");
    const std::function<void(const std::string&)> writers[] = {
        [](const std::string& f) { platform::files::writeWholeFileAtomically(f, "new"); },
        [&](const std::string& f) {
            platform::files::copyFile(platform::files::Name::fromOutside(source), f);
        },
    };
    for (const auto& write : writers) {
        const std::string f = dir.write("target", "old");
        std::vector<WriteCall> calls;
        {
            const Seam seam([&](WriteCall call) {
                calls.push_back(call);
                return 0;
            });
            write(f);
        }
        const auto at = [&](WriteCall call) {
            return std::find(calls.begin(), calls.end(), call) - calls.begin();
        };
        ASSERT_LT(at(WriteCall::Rename), static_cast<long>(calls.size()));
        EXPECT_LT(at(WriteCall::Write), at(WriteCall::Flush));
        EXPECT_LT(at(WriteCall::Flush), at(WriteCall::Rename));
        EXPECT_EQ(calls.back(), WriteCall::FlushFolder);
    }
}

// A disk that fills up under a write: a replace keeps the old file and leaves no temporary; a
// write in place (the folder refuses the temporary) puts the old bytes back. Either way the
// error names the file and says why.
TEST(FileWrites, AFullDiskLeavesTheOldBytes) {
    TempDir dir;
    const testing_support::SmallDisk disk(dir / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << "only the superuser may mount a small disk";
    ::chmod(dir.path().c_str(), 0755);
    const std::string old(3000, 'o');
    const std::string bigger(20000, 'n');
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        const std::string f = disk.path() + "sonpad2.kvc";
        fs::remove(f);
        fs::remove(disk.path() + ".filler");
        ::close(::open(f.c_str(), O_WRONLY | O_CREAT, 0666));
        { std::ofstream(f, std::ios::binary) << old; }
        ::chmod(f.c_str(), 0666);
        disk.fill();
        const auto write = [&] {
            try {
                platform::files::writeWholeFileAtomically(f, bigger);
                ADD_FAILURE() << "written";
            } catch (const platform::IoError& e) {
                const std::string text = e.what();
                EXPECT_EQ(text.rfind("I/O error: cannot write " + f + ": ", 0), 0u) << text;
                EXPECT_NE(text.find(std::strerror(ENOSPC)), std::string::npos) << text;
            }
        };
        if (inPlace)
            asUserTheFolderRefuses(disk.path(), write);
        else
            write();
        EXPECT_EQ(readFile(f), old);
        EXPECT_EQ(entriesOf(disk.path()), (std::vector<std::string>{".filler", "sonpad2.kvc"}));
    }
}

// A file its user may write in a folder that user may not: written in place, the same file
// with its mode and its other names; a failure at any call of that write puts the old bytes
// back and says so.
TEST(FileWrites, WhereTheFolderRefusesTheTemporaryTheFileIsWrittenInPlace) {
    TempDir dir;
    const std::string folder = dir.mkdir("shared");
    ::chmod(dir.path().c_str(), 0755);
    const std::string f = dir.write("shared/songque.kvc", "the old queue, longer than the new");
    const std::string twin = dir / "twin";
    fs::create_hard_link(f, twin);
    ::chmod(f.c_str(), 0666);
    const ino_t inode = inodeOf(f);
    std::vector<WriteCall> calls;
    asUserTheFolderRefuses(folder, [&] {
        const Seam seam([&](WriteCall call) {
            calls.push_back(call);
            return 0;
        });
        platform::files::writeWholeFileAtomically(f, "new");
    });
    EXPECT_EQ(readFile(f), "new");
    EXPECT_EQ(readFile(twin), "new");
    EXPECT_EQ(inodeOf(f), inode);
    EXPECT_EQ(modeOf(f), 0666u);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"songque.kvc"});

    // Each call after the temporary was refused, failed in turn.
    const auto inPlaceStart =
        std::find(calls.begin(), calls.end(), WriteCall::Open) - calls.begin();
    ASSERT_LT(inPlaceStart, static_cast<long>(calls.size()));
    for (size_t nth = static_cast<size_t>(inPlaceStart); nth < calls.size(); ++nth) {
        SCOPED_TRACE(platform::files::writeCallName(calls[nth]));
        const std::string before = "the old queue " + std::to_string(nth);
        { std::ofstream(f, std::ios::binary | std::ios::trunc) << before; }
        asUserTheFolderRefuses(folder, [&] {
            const Seam seam(
                [nth, seen = size_t{0}](WriteCall) mutable { return seen++ == nth ? EIO : 0; });
            EXPECT_THROW(platform::files::writeWholeFileAtomically(f, "a new queue, the longest"),
                         platform::IoError);
        });
        EXPECT_EQ(readFile(f), before);
        EXPECT_EQ(inodeOf(f), inode);
    }
}

// At a program's start its files' dead temporaries go: only those of names the mask takes,
// only those whose writer no longer runs, nothing else of the folder.
TEST(FileWrites, TheSweepRemovesOnlyDeadTemporariesOfTheNamesItIsGiven) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string running = std::to_string(::getppid());
    const std::vector<std::string> kept = {
        ".rock.PLY.tmp-" + running,  // its writer still runs
        ".notes.txt.tmp-" + dead,    // another file's
        "rock.ply.tmp-" + dead,      // not hidden: the user's own
        ".rock.ply.tmp-" + dead + "x", ".rock.ply.tmp-0" + dead, "rock.ply",
    };
    for (const std::string& name : kept)
        dir.write(name, "x");
    dir.write(".rock.ply.tmp-" + dead, "x");
    dir.write(".Jazz Hits.PLY.tmp-" + dead, "x");
    platform::files::removeDeadTemporaries(dir.path(), "*.PLY");
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(dir.path()), expected);

    // A name without wildcards takes that one file.
    dir.write(".songque.kvc.tmp-" + dead, "x");
    dir.write(".sonpad2.kvc.tmp-" + dead, "x");
    platform::files::removeDeadTemporaries(dir.path(), "SONGQUE.KVC");
    EXPECT_FALSE(fs::exists(dir / (".songque.kvc.tmp-" + dead)));
    EXPECT_TRUE(fs::exists(dir / (".sonpad2.kvc.tmp-" + dead)));
    platform::files::removeDeadTemporaries(dir / "missing", "*.PLY");  // nothing to do
}

// The size check's clearing of the read-only mark: a file reached through a link, its own
// name or a folder on its way, keeps its mode.
TEST(FileWrites, ClearingTheReadOnlyMarkNeverFollowsALink) {
    TempDir dir;
    const std::string outside = dir.write("outside/song.mp3", "song");
    fs::create_directories(dir / "music");
    fs::create_symlink(outside, dir / "music/linked.mp3");
    fs::create_directory_symlink(dir / "outside", dir / "music/linked folder");
    const std::string own = dir.write("music/own.mp3", "own");
    const struct {
        std::string name;
        bool cleared;
        std::string changed;  // the file whose mode it changes
    } cases[] = {
        {own, true, own},
        {dir / "music/linked.mp3", false, outside},
        {dir / "music/linked folder/song.mp3", false, outside},
        {dir / "music/missing.mp3", false, outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(own.c_str(), 0444);
        ::chmod(outside.c_str(), 0444);
        EXPECT_EQ(platform::files::clearAttributesNotThroughLinks(
                      platform::files::Name::fromOutside(c.name)),
                  c.cleared);
        EXPECT_EQ(modeOf(c.changed), c.cleared ? 0644u : 0444u);
        EXPECT_EQ(modeOf(outside), 0444u);
    }
}

}  // namespace
