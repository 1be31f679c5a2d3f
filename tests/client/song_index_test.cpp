// The look-up index answers exactly what a walk over the library from its start answers.
#include "client/song_index.h"

#include <gtest/gtest.h>

#include <random>

#include "common/song_record.h"
#include "common/text_helpers.h"

namespace {

using Library = sonpad::SongIndex::Library;

// A song of its own file, whose record holds the path in upper case as the scan makes it.
kv::Song Record(std::int64_t number, std::string_view file) {
    // Only title, genre and path are set and the number goes to BuildSongRecord; the record's path
    // is upper-cased while the song's own name keeps its case, so "/M/F1/s3.MP3" gives the record
    // name "S3.MP3" but the own name "s3.MP3".
    kv::SongFields f;
    f.title = "T";
    f.genre = "012";
    f.path = kv::UpperCase(file);
    return {kv::BuildSongRecord(number, f), platform::files::Name::exact(file)};
}

// The reference answer is the first row whose trimmed record path ends in exactly this file name,
// or -1. Among several equal names the index must pick the same row.
std::int32_t WalkByName(const Library& library, std::string_view name) {
    for (size_t i = 0; i < library.size(); ++i)
        if (kv::ExtractFileName(kv::Trim(kv::RecordPath(library[i].record))) == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

// The same walk over the song's own name, which keeps its case: "s3.MP3" matches here but never in
// WalkByName.
std::int32_t WalkByOwnName(const Library& library, std::string_view name) {
    for (size_t i = 0; i < library.size(); ++i)
        if (kv::ExtractFileName(library[i].file.text()) == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t WalkByNumber(const Library& library, std::string_view number) {
    for (size_t i = 0; i < library.size(); ++i)
        if (kv::RecordSongNumber(library[i].record) == number)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Every key of the library, and some that are in none of its records.
std::vector<std::string> Names(const Library& library) {
    // The fixed keys miss in different ways. Every generated name ends in an upper-case ".MP3", so
    // "a.mp3" can match neither key.
    std::vector<std::string> names{"", "NONE.MP3", " A.MP3", "a.mp3"};
    for (const kv::Song& song : library) {
        names.push_back(kv::ExtractFileName(kv::Trim(kv::RecordPath(song.record))));
        names.push_back(kv::ExtractFileName(song.file.text()));
    }
    return names;
}

std::vector<std::string> Numbers(const Library& library) {
    std::vector<std::string> numbers{"", "1", "000000", "0000001"};
    for (const kv::Song& song : library)
        numbers.push_back(kv::RecordSongNumber(song.record));
    return numbers;
}

// An ASSERT stops at the first mismatch but returns from this helper only, so the test still goes
// on to its next stage.
void ExpectSameAsWalk(sonpad::SongIndex& index, const Library& library, const char* when) {
    for (const std::string& name : Names(library)) {
        ASSERT_EQ(index.FindByFileName(library, name), WalkByName(library, name))
            << when << ": " << name;
        ASSERT_EQ(index.FindByOwnName(library, name), WalkByOwnName(library, name))
            << when << ": own " << name;
    }
    for (const std::string& number : Numbers(library))
        ASSERT_EQ(index.FindByNumber(library, number), WalkByNumber(library, number))
            << when << ": " << number;
}

// Names repeat across folders, also in other case; numbers past 999999 keep six digits and so
// repeat too.
Library RandomLibrary(std::mt19937& random, int size) {
    // For 60 songs the names run from 0 to 21 over four folders, so equal names are frequent.
    std::uniform_int_distribution<int> name(0, size / 3 + 1), folder(0, 3);
    Library library;
    for (int i = 0; i < size; ++i) {
        // Rows 4, 9 and 14 get 1000001, 1000000 and 1000002, and the cycle repeats every 15 rows.
        // Each of these numbers therefore belongs to several songs.
        const std::int64_t number = (i % 5 == 4) ? 1000000 + i % 3 : i + 1;
        library.push_back(Record(number, "/M/F" + std::to_string(folder(random)) + "/" +
                                             (i % 7 == 0 ? "A"
                                              : i % 2    ? "S"
                                                         : "s") +
                                             std::to_string(name(random)) + ".MP3"));
    }
    return library;
}

TEST(SongIndex, AnswersLikeTheWalkWhileFilledAndAfterChangesBehindItsBack) {
    std::mt19937 random(7);
    Library library;
    sonpad::SongIndex index;
    for (const kv::Song& r : RandomLibrary(random, 60)) {
        library.push_back(r);
        // Each song is added after the push, with the new row's position, as a scan reports it.
        index.Add(library, static_cast<std::int32_t>(library.size() - 1));
    }
    ExpectSameAsWalk(index, library, "filled by the scan");

    library = RandomLibrary(random, 60);  // same size, perhaps the same storage
    ExpectSameAsWalk(index, library, "replaced");

    library.front() = Record(99, "/M/NEW/FIRST.MP3");
    ExpectSameAsWalk(index, library, "first record replaced");

    library.pop_back();
    ExpectSameAsWalk(index, library, "shorter");

    // The copy of the first row puts a duplicate key at the end. The walk still answers with row
    // 0.
    library.push_back(library.front());  // appended without telling the index
    ExpectSameAsWalk(index, library, "longer");

    library.clear();
    ExpectSameAsWalk(index, library, "emptied");

    library = RandomLibrary(random, 5);
    // Row 4 is announced, though the index never saw rows 0 to 3 of this library.
    index.Add(library, 4);  // told of an append it did not follow
    ExpectSameAsWalk(index, library, "out of step");
}

TEST(SongIndex, TagColumnsTakenOverInPlaceKeepTheIndex) {
    Library library{Record(1, "/M/A.MP3"), Record(2, "/M/B.MP3")};
    sonpad::SongIndex index;
    index.Add(library, 0);
    index.Add(library, 1);
    // This overwrites 127 bytes from offset 6 of the second record without telling the index. The
    // expectations hold only while neither the path nor the number the look-ups read lies in that
    // span.
    library[1].record.replace(6, 127, std::string(127, 'x'));
    EXPECT_EQ(index.FindByFileName(library, "B.MP3"), 1);
    EXPECT_EQ(index.FindByNumber(library, "000002"), 1);
}

}  // namespace
