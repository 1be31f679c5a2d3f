#include "platform/ini_file.h"

#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace platform::ini {
namespace {

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's lines: CR LF, a lone LF and a lone CR each end one. A UTF-8 byte-order mark at the
// start is no part of the first line.
struct Text {
    std::string mark;  // the byte-order mark, written back as found
    std::vector<Line> lines;
};

Text splitLines(std::string_view all) {
    Text text;
    if (all.starts_with(kByteOrderMark)) {
        text.mark = kByteOrderMark;
        all.remove_prefix(kByteOrderMark.size());
    }
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t brk = all.find_first_of("\r\n", pos);
        if (brk == std::string_view::npos) {
            text.lines.push_back({std::string(all.substr(pos)), ""});
            break;
        }
        const bool crlf = all[brk] == '\r' && brk + 1 < all.size() && all[brk + 1] == '\n';
        text.lines.push_back(
            {std::string(all.substr(pos, brk - pos)), crlf ? "\r\n" : std::string(1, all[brk])});
        pos = brk + (crlf ? 2 : 1);
    }
    return text;
}

std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = ascii::trim(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return ascii::trim(std::string_view(t).substr(1, close - 1));
}

// The key of a "key=value" line, or nothing for comments and other lines.
std::optional<std::string> keyName(const std::string& line) {
    const std::string t = ascii::trim(line);
    if (t.empty() || t.front() == ';')
        return std::nullopt;
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    return ascii::trim(std::string_view(t).substr(0, eq));
}

std::string valueOf(const std::string& line) {
    std::string v = ascii::trim(std::string_view(line).substr(line.find('=') + 1));
    if (v.size() >= 2 &&
        ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    if (v.size() > kMaxValueLength)
        v.resize(kMaxValueLength);
    return v;
}

struct Found {
    std::optional<size_t> sectionLine;
    std::optional<size_t> keyLine;
    // Where a new key goes: after the last non-blank line of the section (or its header), or
    // of the lines before any header when they hold keys and the section has no header.
    std::optional<size_t> insertAfter;
};

// The lines before the first section header count as the section's, before its own: a file
// whose header is missing (or that holds a few keys above it) is read as it was meant.
Found find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Found f;
    bool inSection = true;
    bool beforeHeaders = true;
    std::optional<size_t> lastKeyBeforeHeaders;
    const std::string wantSection = ascii::trim(section);
    const std::string wantKey = ascii::trim(key);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i].text)) {
            if (f.sectionLine)
                break;  // the section ended; later duplicates are not read
            beforeHeaders = false;
            inSection = ascii::equalsNoCase(*name, wantSection);
            if (inSection)
                f.sectionLine = f.insertAfter = i;
            continue;
        }
        if (!inSection)
            continue;
        const std::optional<std::string> name = keyName(lines[i].text);
        if (name && ascii::equalsNoCase(*name, wantKey)) {
            f.keyLine = i;
            break;
        }
        if (beforeHeaders ? name.has_value() : !ascii::trim(lines[i].text).empty()) {
            if (beforeHeaders)
                lastKeyBeforeHeaders = i;
            else
                f.insertAfter = i;
        }
    }
    if (!f.sectionLine)
        f.insertAfter = lastKeyBeforeHeaders;
    return f;
}

std::string readAll(std::string_view file) {
    try {
        return files::readWholeFile(files::Name::fromOutside(file));
    } catch (const Error&) {
        return {};
    }
}

}  // namespace

std::string readValue(std::string_view file, std::string_view section, std::string_view key) {
    const auto lines = splitLines(readAll(file)).lines;
    const Found f = find(lines, section, key);
    return f.keyLine ? valueOf(lines[*f.keyLine].text) : std::string();
}

std::vector<std::string> keyNames(std::string_view file, std::string_view section) {
    std::vector<std::string> keys;
    bool seen = false;
    bool inSection = true;  // the lines before any header, as the reads take them
    const std::string wantSection = ascii::trim(section);
    for (const Line& line : splitLines(readAll(file)).lines) {
        if (auto name = sectionName(line.text)) {
            if (seen)
                break;  // as for the reads: the first section of the name only
            inSection = seen = ascii::equalsNoCase(*name, wantSection);
            continue;
        }
        if (auto key = inSection ? keyName(line.text) : std::nullopt)
            keys.push_back(*key);
    }
    return keys;
}

namespace {

void setValue(std::vector<Line>& lines, std::string_view section, const Entry& entry) {
    // New lines follow the file's own line ends; a new file gets CR LF.
    const std::string eol = lines.empty() || lines.front().end.empty() ? "\r\n" : lines.front().end;
    const std::string text = std::string(ascii::trim(entry.key)) + "=" + entry.value;
    const Found f = find(lines, section, entry.key);
    if (f.keyLine) {
        lines[*f.keyLine].text = text;
        return;
    }
    if (!lines.empty() && lines.back().end.empty())
        lines.back().end = eol;
    if (f.insertAfter) {
        lines.insert(lines.begin() + static_cast<long>(*f.insertAfter) + 1, Line{text, eol});
    } else {
        lines.push_back({"[" + ascii::trim(section) + "]", eol});
        lines.push_back({text, eol});
    }
}

}  // namespace

void writeValues(std::string_view file, std::string_view section, const std::vector<Entry>& entries,
                 Keep keep) {
    try {
        Text text;
        if (keep == Keep::OtherLines && files::fileExists(files::Name::fromOutside(file)))
            text = splitLines(files::readWholeFile(files::Name::fromOutside(file)));
        for (const Entry& entry : entries)
            setValue(text.lines, section, entry);
        std::string out = text.mark;
        for (const Line& l : text.lines)
            out += l.text + l.end;
        files::writeWholeFileAtomically(file, out);
    } catch (const std::exception&) {
        throw Error("Unable to write to " + std::string(file));
    }
}

void writeValue(std::string_view file, std::string_view section, std::string_view key,
                std::string_view value) {
    writeValues(file, section, {Entry{std::string(key), std::string(value)}}, Keep::OtherLines);
}

}  // namespace platform::ini
