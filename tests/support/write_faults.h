#pragma once

#include <functional>
#include <string>

#include "tests/support/fake_dialogs.h"

namespace testing_support {

// One kind of file a program writes, written by the user's action that writes it.
struct WrittenFile {
    std::string what;
    // Sets up the old file and whatever the save needs to write new bytes into it; returns the
    // name the program writes. Gives the same old file and the same new bytes each time.
    std::function<std::string()> prepare;
    std::function<void()> save;
    // Queues on the dialogs the answers the save asks for before it writes (a chooser's), if
    // any, and the box the program shows when the save fails.
    std::function<void()> answers;
    std::function<void()> expectFailureBox;
    // Written in place (a tag): a read-only file is made writable and written, and both names
    // of a hard link see the new bytes.
    bool inPlace = false;
};

// The write faults, each on a freshly prepared file: a full disk; a failure of each system
// call the write makes, and a kill at each (in a child process); a read-only file; a folder
// that refuses the temporary (for the superuser the save runs as nobody), alone and with a
// full disk; the file as a symbolic link, and with a second hard link. After each the file
// holds its old bytes or its new ones, a failed save showed one box that names the file and
// a good one none, and no temporary stays beside it (after a kill, once the next save ran).
// root is the test's folder, opened to nobody for the folder cases.
void CheckWriteFaults(const WrittenFile& kind, FakeDialogs& dialogs, const std::string& root);

}  // namespace testing_support
