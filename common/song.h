#pragma once

#include <string>

#include "platform/files.h"

namespace kv {

// One song of a library: its record (song_record.h) together with its own file, exactly as its
// folder listing spelled it. The two never travel apart, so no file is ever rebuilt from the
// record's upper-case path, which may name another song's file where names differ only in case.
struct Song {
    std::string record;
    platform::files::Name file;  // exact
};

}  // namespace kv
