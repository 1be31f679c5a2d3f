/*
 * Keeps three hash maps, from song number, file name and own file name to a library position,
 * matched to one library vector. Add inserts a record appended at the end in place. Any other
 * change, and any look-up that finds the library's size, storage address or first or last record
 * different, rebuilds every map from scratch. try_emplace keeps the first position for each key,
 * so a duplicate key resolves to the earliest song. The own-name map is built only at its first
 * look-up after an Add or rebuild, and Follow must close a run of Adds so that InStep accepts the
 * library again.
 */
#include "client/song_index.h"

#include "common/song_record.h"
#include "common/text_helpers.h"
#include "platform/ascii.h"

namespace sonpad {

std::string SongIndex::NumberKey(std::string_view record) {
    return kv::RecordSongNumber(record);
}

// The path starts at column kRecordPathColumn, counted from 1, hence the minus one; a record too
// short to reach that column gives an empty path and so an empty key.
std::string SongIndex::FileNameKey(std::string_view record) {
    // The file name of the trimmed path, found without copying the path.
    std::string_view path = record.size() < kv::kRecordPathColumn
                                ? std::string_view()
                                : record.substr(kv::kRecordPathColumn - 1);
    // Trimmed from both ends as a view, so a path padded with blanks to its column width still
    // yields the bare file name.
    while (!path.empty() && platform::ascii::isTrimmed(path.front()))
        path.remove_prefix(1);
    while (!path.empty() && platform::ascii::isTrimmed(path.back()))
        path.remove_suffix(1);
    return kv::ExtractFileName(path);
}

namespace {

std::string NumberOf(const kv::Song& song) {
    return SongIndex::NumberKey(song.record);
}

std::string FileNameOf(const kv::Song& song) {
    return SongIndex::FileNameKey(song.record);
}

std::string OwnNameOf(const kv::Song& song) {
    return std::string(kv::OwnFileName(song));
}

}  // namespace

// Number and path: what tells one record from another, whatever its tag columns say.
std::string SongIndex::Identity(std::string_view record) {
    // Two records with the same number and path compare equal here even if their tags differ, so a
    // tag take-over does not make InStep fail.
    return kv::RecordSongNumber(record) + kv::RecordPath(record);
}

void SongIndex::Clear() {
    byNumber_.clear();
    byFileName_.clear();
    byOwnName_.clear();
    ownNamesIndexed_ = false;
    size_ = 0;
    appending_ = false;
    data_ = nullptr;
    front_.clear();
    back_.clear();
}

void SongIndex::Reserve(size_t records) {
    byNumber_.reserve(records);
    byFileName_.reserve(records);
}

// Example: with size_ 5, Add(library, 5) on a library of 6 inserts one record; an index of 3, or a
// library of 7, rebuilds everything instead.
void SongIndex::Add(const Library& library, int index) {
    // Only the record appended to the library the index follows is added by itself.
    if (static_cast<size_t>(index) != size_ || library.size() != size_ + 1) {
        Rebuild(library);
        return;
    }
    Insert(library[size_].record, index);
    // The own-name map lacks the new record, so it is rebuilt whole at its next look-up.
    ownNamesIndexed_ = false;
    ++size_;
    appending_ = true;
}

void SongIndex::Insert(const std::string& record, int index) {
    // An existing key keeps its earlier position, so a later duplicate never hides the first song.
    byNumber_.try_emplace(NumberKey(record), index);
    byFileName_.try_emplace(FileNameKey(record), index);
}

int SongIndex::FindByNumber(const Library& library, std::string_view number) {
    return Find(library, byNumber_, &NumberOf, number);
}

int SongIndex::FindByFileName(const Library& library, std::string_view fileName) {
    return Find(library, byFileName_, &FileNameOf, fileName);
}

int SongIndex::FindByOwnName(const Library& library, std::string_view ownName) {
    return Find(library, byOwnName_, &OwnNameOf, ownName);
}

void SongIndex::IndexOwnNames(const Library& library) {
    byOwnName_.clear();
    byOwnName_.reserve(library.size());
    for (size_t i = 0; i < library.size(); ++i)
        byOwnName_.try_emplace(OwnNameOf(library[i]), static_cast<int>(i));
    ownNamesIndexed_ = true;
}

int SongIndex::Find(const Library& library, const Keys& keys, KeyOf keyOf, std::string_view key) {
    if (library.empty())
        return -1;
    // While appending, the vector may have reallocated and its last record changed, so data_,
    // front_ and back_ are out of date; Follow records them afresh when the size still matches.
    if (appending_ && library.size() == size_)
        Follow(library);  // a look-up while the scan still adds records
    if (!InStep(library))
        Rebuild(library);
    if (&keys == &byOwnName_ && !ownNamesIndexed_)
        IndexOwnNames(library);
    // At most two passes: a hit whose record no longer carries the key triggers one rebuild, and a
    // second miss or stale hit gives -1.
    for (int attempt = 0;; ++attempt) {
        const auto found = keys.find(std::string(key));
        if (found == keys.end())
            return -1;
        const auto i = static_cast<size_t>(found->second);
        // The stored position is checked against the record's current key, because a record may
        // have changed in place since it was indexed.
        if (i < library.size() && keyOf(library[i]) == key)
            return found->second;
        if (attempt > 0)
            return -1;
        Rebuild(library);  // a record changed in place
        if (&keys == &byOwnName_)
            IndexOwnNames(library);
    }
}

// A cheap check only: a record replaced in the middle, with the ends, the size and the storage
// unchanged, passes here and is caught by the key check in Find.
bool SongIndex::InStep(const Library& library) const {
    return library.size() == size_ &&
           (library.empty() ||
            (library.data() == data_ && Identity(library.front().record) == front_ &&
             Identity(library.back().record) == back_));
}

void SongIndex::Rebuild(const Library& library) {
    // Clear also drops the own-name map and the appending state, so a rebuild leaves every map
    // consistent with the library.
    Clear();
    Reserve(library.size());
    for (size_t i = 0; i < library.size(); ++i)
        Insert(library[i].record, static_cast<int>(i));
    // Set before Follow so that Follow's size check passes and does not call Rebuild again.
    size_ = library.size();
    Follow(library);
}

void SongIndex::Follow(const Library& library) {
    // A size different from size_ means records were added without Add, so the maps cannot be
    // trusted.
    if (library.size() != size_) {
        Rebuild(library);
        return;
    }
    appending_ = false;
    data_ = library.data();
    front_ = library.empty() ? std::string() : Identity(library.front().record);
    back_ = library.empty() ? std::string() : Identity(library.back().record);
}

}  // namespace sonpad
