/*
 * Tests kv::GetCheckedFileSize on real files in a temporary folder. It returns a file's size when
 * the name is given in another case, makes a read-only file writable, and leaves the mode of a
 * file reached through a symbolic link as it was. An empty file gives 0 with no box, while a
 * missing file or a folder gives 0 and an "Error 3" box. Each test holds a FakeDialogs that takes
 * the boxes, and its expectations say which box a call shows or, with BoxWait::No, posts.
 */
#include "common/checked_file_size.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::FakeDialogs;
using testing_support::TempDir;

TEST(GetCheckedFileSize, SizeOfAReadOnlyFileAndTheFileBecomesWritable) {
    TempDir dir;
    const std::string f = dir.write("Locked.mp3", std::string(1234, 'x'));
    ::chmod(f.c_str(), 0444);
    FakeDialogs dialogs;  // nothing may be shown
    // The file was written as "Locked.mp3" but is asked for as "LOCKED.MP3", so the lookup must
    // ignore case.
    EXPECT_EQ(kv::GetCheckedFileSize(platform::files::Name::fromOutside(dir.path() + "LOCKED.MP3")),
              1234);
    struct stat st {};
    ::stat(f.c_str(), &st);
    // The owner-write bit is set after the call, so the size check made the file writable.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

// A song that links to a read-only file (outside the music folders, say): its size is the
// file's, and the file keeps its mode; so does the link itself.
TEST(GetCheckedFileSize, AFileReachedThroughALinkKeepsItsReadOnlyMark) {
    TempDir dir;
    const std::string outside = dir.write("outside/passwd", std::string(77, 'x'));
    ::chmod(outside.c_str(), 0444);
    std::filesystem::create_directories(dir / "music");
    std::filesystem::create_symlink(outside, dir / "music/song.mp3");
    FakeDialogs dialogs;
    // The link is named in upper case as well; the size given is that of the 77-byte target.
    EXPECT_EQ(kv::GetCheckedFileSize(platform::files::Name::fromOutside(dir / "music/SONG.MP3")),
              77);
    struct stat st {};
    ::stat(outside.c_str(), &st);
    // All permission bits of the target are unchanged: it is still 0444.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(GetCheckedFileSize, EmptyFileGivesZeroSilently) {
    TempDir dir;
    FakeDialogs dialogs;
    EXPECT_EQ(
        kv::GetCheckedFileSize(platform::files::Name::fromOutside(dir.write("empty.mp3", ""))), 0);
}

TEST(GetCheckedFileSize, MissingFileShowsError3) {
    TempDir dir;
    FakeDialogs dialogs;
    dialogs.expectError("Error 3");
    EXPECT_EQ(kv::GetCheckedFileSize(platform::files::Name::fromOutside(dir / "missing.mp3")), 0);
    EXPECT_EQ(dialogs.shown().at(0).title, "Error");
    // Work that must go on posts the box instead.
    dialogs.expectPostedError("Error 3");
    // With BoxWait::No the same error is posted rather than waited on, and the result is still 0.
    EXPECT_EQ(kv::GetCheckedFileSize(platform::files::Name::fromOutside(dir / "missing.mp3"),
                                     platform::BoxWait::No),
              0);
}

TEST(GetCheckedFileSize, FolderCannotBeOpenedAsAFile) {
    TempDir dir;
    FakeDialogs dialogs;
    dialogs.expectError("Error 3");
    EXPECT_EQ(kv::GetCheckedFileSize(platform::files::Name::fromOutside(dir.mkdir("sub"))), 0);
}

}  // namespace
