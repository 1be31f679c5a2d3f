/*
 * These tests cover reading and writing the 128-byte ID3v1 block at the end of an MP3 file. They
 * check a write followed by a read, how fields are padded and cut, how a block is recognised by
 * its "TAG" marker, how stored upper-case paths are found, and how errors are raised. Each failing
 * write is checked to leave the file's bytes and mode as they were: short files, bad genres, a
 * full disk and injected faults at open, write and flush. BuildId3v1Tag is checked against the
 * standard fixed layout, with the year at offset 93 and the genre byte at 127.
 */
#include "common/id3v1_tag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/conversion.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/write_faults.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;

// 300 bytes with no "TAG" marker, so a file of them alone reads as untagged; expected sizes below
// are 300 plus 128 for each block.
const std::string kAudio(300, '\x55');

// Collects ReadId3v1Tag's six text outputs and its result in found.
struct Tag {
    std::string title, artist, genre, album, year, comment;
    bool found = false;
};

// ReadId3v1Tag takes its outputs as title, artist, genre, album, year, comment, which is not the
// order WriteId3v1Tag takes them (title, artist, album, comment, year, genre).
Tag read(const std::string& path) {
    Tag t;
    t.found = kv::ReadId3v1Tag(platform::files::Name::fromOutside(path), t.title, t.artist, t.genre,
                               t.album, t.year, t.comment);
    return t;
}

// Builds a block by hand: "TAG", the title from offset 3, zero bytes everywhere else, and the
// genre as the last byte; a title over 30 bytes would run into the artist field.
std::string rawBlock(std::string_view title, unsigned char genre) {
    std::string b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, title.size(), title);
    b[127] = static_cast<char>(genre);
    return b;
}

TEST(Id3v1Tag, WriteThenReadRoundTrip) {
    TempDir dir;
    const std::string song = dir.write("song.mp3", kAudio);
    // The 40-character title must be cut to the 30-byte field.
    ASSERT_TRUE(kv::WriteId3v1Tag(platform::files::Name::fromOutside(song), std::string(40, 'T'),
                                  "Artist", "Album", "Nice", "1999", "7"));
    // An untagged file gets the block appended, growing by exactly 128 bytes.
    EXPECT_EQ(platform::files::fileSize(platform::files::Name::fromOutside(song)), 300 + 128);
    const Tag t = read(song);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.title, std::string(30, 'T'));
    // Shorter fields come back padded with spaces to 30 bytes, as the writer stores them.
    EXPECT_EQ(t.artist, "Artist" + std::string(24, ' '));
    EXPECT_EQ(t.album, "Album" + std::string(25, ' '));
    EXPECT_EQ(t.year, "1999");
    EXPECT_EQ(t.comment, "Nice" + std::string(26, ' '));
    // The genre byte reads back as three decimal digits with leading zeros.
    EXPECT_EQ(t.genre, "007");

    // A second write replaces the block: same size, new text, audio untouched.
    ASSERT_TRUE(kv::WriteId3v1Tag(platform::files::Name::fromOutside(song), "Hello", "", "", "", "",
                                  "300"));
    EXPECT_EQ(platform::files::fileSize(platform::files::Name::fromOutside(song)), 300 + 128);
    EXPECT_EQ(read(song).title, "Hello" + std::string(25, ' '));
    // 300 is 256 + 44, so only 44 fits the genre byte.
    EXPECT_EQ(read(song).genre, "044");  // low eight bits
    EXPECT_EQ(readFile(song).substr(0, 300), kAudio);
}

// rawBlock leaves zeros after "Hello", so the title ends there with no padding, and the artist
// field, all zeros, reads as empty.
TEST(Id3v1Tag, FieldsEndAtTheirFirstZeroByte) {
    TempDir dir;
    const std::string song = dir.write("z.mp3", kAudio + rawBlock("Hello", 255));
    const Tag t = read(song);
    ASSERT_TRUE(t.found);
    EXPECT_EQ(t.title, "Hello");
    EXPECT_EQ(t.artist, "");
    EXPECT_EQ(t.genre, "255");
}

TEST(Id3v1Tag, NoTagGivesDefaults) {
    TempDir dir;
    std::string lowerG = rawBlock("Old", 1);
    // The marker is compared with its case, so this block must not count as a tag.
    lowerG[2] = 'g';                            // "TAg" is no marker
    const std::string pipe = dir / "pipe.mp3";  // must not wait for a writer
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // An empty path, a missing file, a folder, a FIFO, an untagged file and a wrong marker all
    // give the defaults below rather than an error.
    const std::string cases[] = {"",
                                 dir / "missing.mp3",
                                 dir.mkdir("folder.mp3"),
                                 pipe,
                                 dir.write("plain.mp3", kAudio),
                                 dir.write("tag-lower.mp3", kAudio + lowerG)};
    for (const std::string& path : cases) {
        const Tag t = read(path);
        EXPECT_FALSE(t.found) << path;
        // With no tag the genre defaults to "012" and every text field to empty.
        EXPECT_EQ(t.genre, "012") << path;
        EXPECT_EQ(t.title + t.artist + t.album + t.year + t.comment, "") << path;
    }
    // Writing to the "TAg" file appends a new block after the old bytes.
    const std::string path = dir / "tag-lower.mp3";
    ASSERT_TRUE(
        kv::WriteId3v1Tag(platform::files::Name::fromOutside(path), "New", "", "", "", "", "0"));
    // The old "TAg" bytes stay as audio and a second block follows them: 300 + 128 + 128.
    EXPECT_EQ(platform::files::fileSize(platform::files::Name::fromOutside(path)), 300 + 128 + 128);
    EXPECT_EQ(read(path).title.substr(0, 3), "New");
}

TEST(Id3v1Tag, StoredUpperCaseNameReadsTheFileAsTheDiskSpellsIt) {
    TempDir dir;
    dir.write("Music/Song.mp3", kAudio + rawBlock("Found", 17));
    // The disk spells it Music/Song.mp3, and the reader must still find the file under the
    // upper-case spelling.
    const Tag t = read(dir.path() + "MUSIC/SONG.MP3");
    EXPECT_TRUE(t.found);
    EXPECT_EQ(t.title, "Found");
    EXPECT_EQ(t.genre, "017");
}

TEST(Id3v1Tag, ShortFilesRaiseInputOutputErrors) {
    TempDir dir;
    // A 9-byte file is too short to hold a block, which is an IoError for both read and write,
    // unlike the missing or untagged files that simply report no tag.
    const std::string tiny = dir.write("tiny.mp3", "TAG short");
    std::string s;
    EXPECT_THROW(kv::ReadId3v1Tag(platform::files::Name::fromOutside(tiny), s, s, s, s, s, s),
                 platform::IoError);
    EXPECT_THROW(
        kv::WriteId3v1Tag(platform::files::Name::fromOutside(tiny), "T", "", "", "", "", "1"),
        platform::IoError);
    EXPECT_EQ(readFile(tiny), "TAG short");
}

TEST(Id3v1Tag, BadGenreRaisesBeforeTheFileIsTouched) {
    TempDir dir;
    const std::string song = dir.write("song.mp3", kAudio);
    ::chmod(song.c_str(), 0444);
    // "rock" is not a number, so conversion fails before the mode is changed or any byte is
    // written, as the checks of mode 0444 and content show.
    EXPECT_THROW(
        kv::WriteId3v1Tag(platform::files::Name::fromOutside(song), "T", "", "", "", "", "rock"),
        kv::ConversionError);
    struct stat st {};
    ::stat(song.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(readFile(song), kAudio);
}

TEST(Id3v1Tag, ReadOnlyFileIsMadeWritableAndTagged) {
    TempDir dir;
    const std::string song = dir.write("Song.mp3", kAudio);
    ::chmod(song.c_str(), 0444);
    // Stored paths are upper case; the files layer finds the file anyway.
    const std::string stored = dir.path() + "SONG.MP3";
    ASSERT_TRUE(kv::WriteId3v1Tag(platform::files::Name::fromOutside(stored), "Hello", "", "", "",
                                  "", "1"));
    struct stat st {};
    ::stat(song.c_str(), &st);
    // The writer gives the owner write permission back in order to tag a read-only file.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_TRUE(read(stored).found);
}

// A tag appended on a disk that fills up half-way through it (the song 64 bytes short of a
// page): the file is left exactly as it was, and the error says why; a tag overwritten in
// place needs no room and is written.
TEST(Id3v1Tag, AFullDiskLeavesNoPartOfATag) {
    TempDir dir;
    const testing_support::SmallDisk disk(dir / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << "only the superuser may mount a small disk";
    // The 128-byte block puts its first 64 bytes in the song's last page and needs a new page for
    // the rest; with 4096-byte pages the audio is 4032 bytes and the block spans 4032 to 4160.
    const std::string audio(static_cast<size_t>(::getpagesize()) - 64, '\x55');
    const std::string song = disk.path() + "song.mp3";
    { std::ofstream(song, std::ios::binary) << audio; }
    const std::string tagged = disk.path() + "tagged.mp3";
    { std::ofstream(tagged, std::ios::binary) << audio << rawBlock("Old", 1); }
    disk.fill();
    try {
        kv::WriteId3v1Tag(platform::files::Name::fromOutside(song), "Title", "", "", "", "", "1");
        ADD_FAILURE() << "written";
    } catch (const platform::IoError& e) {
        // The message must carry the system's text for ENOSPC.
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(song), audio);
    // The next save on the full disk fails the same way, and adds nothing either.
    EXPECT_THROW(
        kv::WriteId3v1Tag(platform::files::Name::fromOutside(song), "Title", "", "", "", "", "1"),
        platform::IoError);
    EXPECT_EQ(readFile(song), audio);

    // The tagged file's block is rewritten where it lies, so the full disk does not stop it.
    EXPECT_TRUE(
        kv::WriteId3v1Tag(platform::files::Name::fromOutside(tagged), "New", "", "", "", "", "2"));
    EXPECT_EQ(read(tagged).title.substr(0, 3), "New");
}

// A write that fails at any of its calls (the block written, flushed to the disk) leaves the
// old bytes: a tag overwritten or appended alike.
TEST(Id3v1Tag, AFailedWriteLeavesTheFileAsItWas) {
    using platform::files::WriteCall;
    TempDir dir;
    for (const bool hadTag : {true, false}) {
        for (const WriteCall failing : {WriteCall::Open, WriteCall::Write, WriteCall::Flush}) {
            SCOPED_TRACE(std::string(hadTag ? "tagged, " : "untagged, ") +
                         platform::files::writeCallName(failing));
            const std::string before = kAudio + (hadTag ? rawBlock("Old", 1) : "");
            const std::string song = dir.write("song.mp3", before);
            // The hook fails only the first call of the chosen kind, with EIO; done makes any
            // later call of that kind go through.
            platform::files::setWriteFaultForTests([failing, done = false](WriteCall call) mutable {
                if (call != failing || done)
                    return 0;
                done = true;
                return EIO;
            });
            EXPECT_THROW(kv::WriteId3v1Tag(platform::files::Name::fromOutside(song), "New", "", "",
                                           "", "", "2"),
                         platform::IoError);
            // The hook is cleared before the check and the next case.
            platform::files::setWriteFaultForTests({});
            EXPECT_EQ(readFile(song), before);
        }
    }
}

TEST(Id3v1Tag, BuildBlankFillsAndCuts) {
    kv::Id3v1TagBlock b;
    // The year "20001" is cut to its four-byte field, and "-1" keeps its low eight bits, 255.
    kv::BuildId3v1Tag("Hi", "", "", "", "20001", "-1", b);
    const std::string s(b.data(), b.size());
    EXPECT_EQ(s.substr(0, 3), "TAG");
    EXPECT_EQ(s.substr(3, 30), "Hi" + std::string(28, ' '));
    EXPECT_EQ(s.substr(93, 4), "2000");
    EXPECT_EQ(static_cast<unsigned char>(s[127]), 255);
}

}  // namespace
