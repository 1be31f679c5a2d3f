#pragma once

#include <functional>

// The seam through which tests make a write's system calls fail, one at a time, or stop the
// program there: every call that a replace, an in-place write or a File's write makes asks it
// first. The programs never set it.
namespace platform::files {

enum class WriteCall {
    Create,       // the temporary file made beside the target
    Open,         // the target opened to be written in place (a File's write opening too)
    Read,         // the old bytes read, to be written back should the write fail
    Write,        // new bytes written (also old bytes written back)
    Owner,        // the old owner and group given to the temporary
    Mode,         // the old mode given to the temporary
    Flush,        // fsync of the written file
    Close,        // the written file closed
    Rename,       // the temporary renamed into the target's place
    Cut,          // the file cut to its length
    FlushFolder,  // fsync of the folder after the rename
};

const char* writeCallName(WriteCall call);

// Called before each of the calls above with its kind; a result other than 0 is the errno the
// call then fails with, without being made. An empty function ends it.
void setWriteFaultForTests(std::function<int(WriteCall)> fault);

}  // namespace platform::files
