/*
 * Reads, builds and writes the 128-byte ID3v1 block at the end of a file. Reading takes the last
 * 128 bytes through readLast128, checks for the "TAG" marker with HasTagMarker, and cuts each
 * field out with TagField. Writing fills a block with BuildId3v1Tag and hands it to WriteTagBlock.
 * WriteTagBlock overwrites a block already at the end or appends a new one, and puts the old bytes
 * back if the write fails.
 */
#include "common/id3v1_tag.h"

#include <cstring>

#include "common/conversion.h"
#include "common/text_helpers.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace kv {
namespace {

using platform::files::File;

std::string readLast128(File& file) {
    const std::int64_t size = file.size();
    // A file under 128 bytes raises IoError instead of giving a short read, so tags can be neither
    // read from nor written to such a file.
    if (size < 128)
        throw platform::IoError("I/O error: " + file.name() + " is shorter than a tag block");
    return file.readAt(size - 128, 128);
}

void put(Id3v1TagBlock& block, size_t offset, std::string_view text, std::int32_t width) {
    const std::string field = PadRight(text, width, " ");
    // The padded text is copied whole at its offset; Year's 4 bytes at 93 end exactly where
    // Comment begins at 97.
    std::memcpy(block.data() + offset, field.data(), field.size());
}

}  // namespace

bool HasTagMarker(std::string_view last128) {
    return last128.substr(0, 3) == "TAG";
}

std::string TagField(const Id3v1TagBlock& block, size_t offset, size_t width) {
    const char* begin = block.data() + offset;
    // The zero is searched for only within the field's width: "AB" followed by a zero gives "AB",
    // and 30 non-zero bytes give all 30.
    const void* zero = std::memchr(begin, '\0', width);
    return std::string(begin, zero ? static_cast<const char*>(zero) - begin : width);
}

bool ReadId3v1Tag(const platform::files::Name& path, std::string& title, std::string& artist,
                  std::string& genre, std::string& album, std::string& year, std::string& comment) {
    title.clear();
    artist.clear();
    album.clear();
    year.clear();
    comment.clear();
    // The outputs are reset before any early return, so every false result leaves the texts empty
    // and genre "012".
    genre = "012";
    if (path.text().empty())
        return false;

    // Opened first and looked for only when that fails: a missing file or a folder is no tag,
    // any other failure an error.
    std::string last;
    try {
        File file(path, File::Mode::Read);
        last = readLast128(file);
        file.close();
    } catch (const platform::IoError&) {
        // Existence is checked only after a failure, so a missing file counts as no tag, while a
        // file that exists but cannot be read raises again.
        if (!platform::files::fileExists(path))
            return false;
        throw;
    }
    if (!HasTagMarker(last))
        return false;

    Id3v1TagBlock block;
    std::memcpy(block.data(), last.data(), block.size());
    title = TagField(block, Id3v1Layout::Title, 30);
    artist = TagField(block, Id3v1Layout::Artist, 30);
    album = TagField(block, Id3v1Layout::Album, 30);
    year = TagField(block, Id3v1Layout::Year, 4);
    comment = TagField(block, Id3v1Layout::Comment, 30);
    // The byte is read unsigned and zero-filled to three digits: 5 gives "005" and 200 gives
    // "200".
    genre = PadLeft(std::to_string(static_cast<unsigned char>(block[Id3v1Layout::Genre])), 3, "0");
    return true;
}

void BuildId3v1Tag(std::string_view title, std::string_view artist, std::string_view album,
                   std::string_view comment, std::string_view year, std::string_view genre,
                   Id3v1TagBlock& block) {
    // A genre that is not an integer raises here, before the block is filled, so the caller's
    // block stays as it was.
    const std::int32_t genreNumber = StrToInt(genre);  // before anything is touched
    block.fill(' ');
    std::memcpy(block.data(), "TAG", 3);
    put(block, Id3v1Layout::Title, title, 30);
    put(block, Id3v1Layout::Artist, artist, 30);
    put(block, Id3v1Layout::Album, album, 30);
    put(block, Id3v1Layout::Comment, comment, 30);
    put(block, Id3v1Layout::Year, year, 4);
    // Only the low eight bits are kept: 300 is stored as 44 and -1 as 255.
    block[Id3v1Layout::Genre] = static_cast<char>(static_cast<std::uint32_t>(genreNumber) & 0xFF);
}

bool WriteTagBlock(const Id3v1TagBlock& block, const platform::files::Name& path) {
    platform::files::clearAttributes(path);
    File file(path, File::Mode::ReadWrite);
    const std::int64_t size = file.size();
    const std::string last = readLast128(file);
    const bool replace = HasTagMarker(last);
    // For a 5000-byte file that has a tag, the block goes at 4872; without a tag it goes at 5000,
    // and the file grows to 5128.
    const std::int64_t at = replace ? size - 128 : size;
    try {
        file.seek(at);
        file.write(std::string_view(block.data(), block.size()));
        file.flush();
    } catch (const platform::Error&) {
        // No part of a tag stays: the file goes back to its old bytes and length.
        try {
            // The old 128 bytes are rewritten only when a block was overwritten; the truncate then
            // removes anything that was appended.
            if (replace) {
                file.seek(at);
                file.write(last);
            }
            file.truncate(size);
            file.flush();
        } catch (const platform::Error&) {
            // The first failure is the one to report.
        }
        throw;
    }
    file.close();
    return true;
}

bool WriteId3v1Tag(const platform::files::Name& path, std::string_view title,
                   std::string_view artist, std::string_view album, std::string_view comment,
                   std::string_view year, std::string_view genre) {
    Id3v1TagBlock block;
    BuildId3v1Tag(title, artist, album, comment, year, genre, block);
    return WriteTagBlock(block, path);
}

}  // namespace kv
