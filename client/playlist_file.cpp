/*
 * Turns playlist files into lists of song file names and back. ReadEntries loads the whole file
 * under kMaxFileBytes, rejects text holding a NUL, and hands it to SplitEntries. TextFor builds
 * the file's text from names grouped under their upper-cased form and put in locale order, and
 * Write stores that text in one atomic replace.
 */
#include "client/playlist_file.h"

#include <map>
#include <set>

#include "common/text_helpers.h"
#include "common/text_lines.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/qt/locale_compare.h"

namespace sonpad::playlist {

std::vector<std::string> SplitEntries(std::string_view text) {
    std::vector<std::string> entries = kv::TextLines(text);
    for (std::string& entry : entries)
        entry = kv::TrimRight(entry);
    return entries;
}

std::vector<std::string> ReadEntries(std::string_view path) {
    platform::files::File in(platform::files::Name::fromOutside(path),
                             platform::files::File::Mode::Read);
    const auto tooLarge = [&in] {
        return platform::IoError("The file " + in.name() + " is too large for a playlist.");
    };
    // A file already too large on disk fails before anything is read.
    if (in.size() > kMaxFileBytes)
        throw tooLarge();
    std::string text;
    // Read in pieces and stop past the limit: the size may change while we read.
    for (;;) {
        // Read in 64 KiB pieces; an empty piece means end of file.
        std::string chunk = in.readSome(1 << 16);
        if (chunk.empty())
            break;
        text += chunk;
        // Checked after each piece, so at most one piece past the limit is ever held.
        if (static_cast<std::int64_t>(text.size()) > kMaxFileBytes)
            throw tooLarge();
    }
    if (text.find('\0') != std::string::npos)
        throw platform::IoError("The file " + in.name() + " is not a playlist.");
    return SplitEntries(text);
}

bool FitsOnALine(std::string_view fileName) {
    return fileName.find_first_of("\r\n") == std::string_view::npos;
}

std::string TextFor(const std::vector<std::string>& fileNames, std::vector<std::string>* leftOut) {
    // Sorted by the upper-cased names; names that differ only in case are files of their own.
    platform::LocaleSortedStrings sorted(platform::TextKind::FileName);
    // Each upper-cased key maps to the spellings that share it; the set drops exact duplicates and
    // orders, for example, "A.MP3" before "a.mp3" by their bytes.
    std::map<std::string, std::set<std::string>> ownNames;
    for (const std::string& name : fileNames) {
        if (FitsOnALine(name)) {
            std::string upper = kv::UpperCase(name);
            ownNames[upper].insert(name);
            sorted.Add(std::move(upper));
        } else if (leftOut) {
            leftOut->push_back(name);
        }
    }
    std::string text;
    for (const std::string& entry : sorted.Items())
        for (const std::string& name : ownNames[entry])
            text += name + "\r\n";
    return text;
}

std::string LeftOutText(const std::vector<std::string>& leftOut) {
    if (leftOut.empty())
        return {};
    // The breaks show as the pictures of CR and LF, so the box keeps the name on its line.
    std::string text = "These songs were left out, as their file names hold a line break:";
    for (const std::string& name : leftOut) {
        std::string shown;
        for (const char c : name)
            shown += c == '\r' ? "\xE2\x90\x8D" : c == '\n' ? "\xE2\x90\x8A" : std::string(1, c);
        text += "\n\"" + shown + "\"";
    }
    return text;
}

std::vector<std::string> Write(std::string_view path, const std::vector<std::string>& fileNames) {
    std::vector<std::string> leftOut;
    // leftOut is filled before the write, so a write that raises returns no list of names left
    // out.
    platform::files::writeWholeFileAtomically(path, TextFor(fileNames, &leftOut));
    return leftOut;
}

}  // namespace sonpad::playlist
