#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace kv {

// One song of a library: its record (song_record.h) together with its own file, exactly as its
// folder listing spelled it. The two never travel apart, so no file is ever rebuilt from the
// record's upper-case path, which may name another song's file where names differ only in case.
struct Song {
    std::string record;
    platform::files::Name file;  // exact
};

// The name of the song's own file without its folder, exactly as listed: what names the song
// outside its program.
inline std::string_view OwnFileName(const Song& song) {
    const std::string_view path = song.file.text();
    return path.substr(path.rfind('/') + 1);
}

}  // namespace kv
