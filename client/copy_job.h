#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace sonpad {

// One song to copy: the name the list shows for it, and its own file (an exact name; none
// when it is not known).
struct SongFile {
    std::string shownName;
    platform::files::Name source;
};

struct CopyOutcome {
    int copied = 0;
    int failed = 0;
    std::string firstFailure;  // why the first failed copy failed
    // The songs whose own file is not known or not there any more.
    std::vector<std::string> notFound;
    // The files not copied because the job had already written their target from another one.
    std::vector<std::string> notOverwritten;
};

// Copies each song's own file, in order, into folder (without a trailing separator) under its
// own name. A file of exactly that name there is replaced; else a file whose name differs from
// it only in case; but never a file this job has already written: a second song for that file
// fails (the same file again, also through another folder, counts as copied). A file copied
// onto itself (by its identity on the disk, a link included) counts as copied and stays as it
// is. A song whose file is not known or is gone fails, and no other file stands in for it. A
// copy that fails is skipped and the job goes on. Each copy first removes what killed copies
// of its target left (nothing else of the folder) and keeps a replaced file's owner and mode.
// starting runs before each copy, finished after it (whatever its result), each with the
// song's position.
CopyOutcome CopySongFiles(const std::vector<SongFile>& songs, std::string_view folder,
                          const std::function<void(size_t, const SongFile&)>& starting,
                          const std::function<void(size_t)>& finished);

// The one message at the end of a job with failures; empty when every copy succeeded.
std::string CopyFailureText(const CopyOutcome& outcome);

}  // namespace sonpad
