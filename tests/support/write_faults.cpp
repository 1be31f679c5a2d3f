#include "tests/support/write_faults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/write_faults.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

using platform::files::WriteCall;
namespace fs = std::filesystem;

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Ends the seam however the case ends.
struct Seam {
    explicit Seam(std::function<int(WriteCall)> fault) {
        platform::files::setWriteFaultForTests(std::move(fault));
    }
    ~Seam() { platform::files::setWriteFaultForTests({}); }
};

// The nth call of the write (from 0) fails with error; the others are made.
std::function<int(WriteCall)> failingAt(size_t nth, int error) {
    return [nth, error, seen = size_t{0}](WriteCall) mutable { return seen++ == nth ? error : 0; };
}

std::vector<std::string> temporariesBeside(const std::string& file) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path(), ec))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(e.path().filename().string());
    return found;
}

// The save as a user who may write the file but not its folder: the superuser acts as nobody
// (whom the folder's mode refuses), anyone else locks the folder.
class FolderRefusing {
  public:
    FolderRefusing(const std::string& root, const std::string& file)
        : folder_(fs::path(file).parent_path().string()), root_(::geteuid() == 0) {
        ::chmod(file.c_str(), 0666);
        if (root_) {
            for (fs::path p = folder_; p.string().size() >= root.size() - 1; p = p.parent_path())
                ::chmod(p.c_str(), 0755);
        } else {
            ::chmod(folder_.c_str(), 0555);
        }
    }
    ~FolderRefusing() { ::chmod(folder_.c_str(), 0755); }
    void run(const std::function<void()>& save) const {
        if (root_ && ::seteuid(65534) != 0) {
            ADD_FAILURE() << "cannot act as nobody";
            return;
        }
        save();
        if (root_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }

  private:
    std::string folder_;
    bool root_;
};

class Table {
  public:
    Table(const WrittenFile& kind, FakeDialogs& dialogs) : kind_(kind), dialogs_(dialogs) {}

    // A clean save: the old and the new bytes and the calls the write makes.
    void learn() {
        const std::string file = kind_.prepare();
        old_ = readFile(file);
        const size_t shownBefore = dialogs_.shown().size();
        if (kind_.answers)
            kind_.answers();
        {
            const Seam seam([this](WriteCall call) {
                calls_.push_back(call);
                return 0;
            });
            kind_.save();
        }
        new_ = readFile(file);
        EXPECT_NE(new_, old_) << kind_.what << ": the save changed nothing";
        EXPECT_EQ(dialogs_.pending(), 0u) << kind_.what;
        for (size_t i = shownBefore; i < dialogs_.shown().size(); ++i)
            EXPECT_NE(dialogs_.shown()[i].kind, FakeDialogs::Kind::Error)
                << dialogs_.shown()[i].text;
        boxesOfASave_ = dialogs_.shown().size() - shownBefore;
        EXPECT_FALSE(calls_.empty()) << kind_.what;
    }

    const std::vector<WriteCall>& calls() const { return calls_; }

    // One case: prepare, arrange, save, then check what the file holds (the new bytes only
    // when wanted) and what was said (a box when it fails).
    void check(const std::string& what, bool fails, bool newBytes,
               const std::function<void(const std::string& file)>& arrange,
               const std::function<void(const std::string& file)>& save,
               const std::function<void(const std::string& file)>& after = {}) {
        SCOPED_TRACE(kind_.what + ", " + what);
        const std::string file = kind_.prepare();
        ASSERT_EQ(readFile(file), old_);
        if (arrange)
            arrange(file);
        const size_t shownBefore = dialogs_.shown().size();
        if (kind_.answers)
            kind_.answers();
        if (fails)
            kind_.expectFailureBox();
        save(file);
        EXPECT_EQ(dialogs_.pending(), 0u);
        const auto& shown = dialogs_.shown();
        ASSERT_EQ(shown.size() - shownBefore, boxesOfASave_ + (fails ? 1u : 0u));
        if (fails) {
            const std::string text = upper(shown.back().text);
            EXPECT_NE(text.find(upper(fs::path(file).filename().string())), std::string::npos)
                << shown.back().text;
        }
        ::chmod(file.c_str(), 0644);
        EXPECT_EQ(readFile(file), newBytes ? new_ : old_);
        EXPECT_EQ(temporariesBeside(file), std::vector<std::string>{});
        if (after)
            after(file);
    }

    // A kill before the nth call: the file is old or new, as far as the write came, and the
    // next save leaves no temporary.
    void killAt(size_t nth) {
        const std::string moment = "killed before " +
                                   std::string(platform::files::writeCallName(calls_[nth])) +
                                   " (call " + std::to_string(nth + 1) + ")";
        SCOPED_TRACE(kind_.what + ", " + moment);
        const std::string file = kind_.prepare();
        if (kind_.answers)
            kind_.answers();
        const pid_t child = ::fork();
        if (child == 0) {
            platform::files::setWriteFaultForTests([nth, seen = size_t{0}](WriteCall) mutable {
                if (seen++ == nth)
                    ::kill(::getpid(), SIGKILL);
                return 0;
            });
            try {
                kind_.save();
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // Past the rename (or an in-place write), the new bytes are the file's.
        const auto begun = calls_.begin() + static_cast<long>(nth);
        const bool done =
            std::find(calls_.begin(), begun, WriteCall::Rename) != begun ||
            (kind_.inPlace && std::find(calls_.begin(), begun, WriteCall::Write) != begun);
        EXPECT_EQ(readFile(file), done ? new_ : old_);
        kind_.save();  // with the answers the child took
        EXPECT_EQ(readFile(file), new_);
        EXPECT_EQ(temporariesBeside(file), std::vector<std::string>{});
    }

  private:
    const WrittenFile& kind_;
    FakeDialogs& dialogs_;
    std::string old_, new_;
    size_t boxesOfASave_ = 0;  // what a good save shows (a chooser, a question)
    std::vector<WriteCall> calls_;
};

}  // namespace

void CheckWriteFaults(const WrittenFile& kind, FakeDialogs& dialogs, const std::string& root) {
    Table table(kind, dialogs);
    table.learn();
    const auto plainSave = [&](const std::string&) { kind.save(); };
    const auto failing = [&](size_t nth, int error) {
        return [&kind, nth, error](const std::string&) {
            const Seam seam(failingAt(nth, error));
            kind.save();
        };
    };

    const auto firstWrite = static_cast<size_t>(
        std::find(table.calls().begin(), table.calls().end(), WriteCall::Write) -
        table.calls().begin());
    table.check("a full disk as the bytes are written", true, false, {},
                failing(firstWrite, ENOSPC));
    for (size_t nth = 0; nth < table.calls().size(); ++nth) {
        const WriteCall call = table.calls()[nth];
        // A folder that cannot be flushed once the file is in place: the new bytes, said.
        table.check("a failure " + std::string(platform::files::writeCallName(call)) + " (call " +
                        std::to_string(nth + 1) + ")",
                    true, call == WriteCall::FlushFolder, {}, failing(nth, EIO));
    }
    for (size_t nth = 0; nth < table.calls().size(); ++nth)
        table.killAt(nth);

    table.check(
        "a read-only file", !kind.inPlace, kind.inPlace,
        [](const std::string& file) { ::chmod(file.c_str(), 0444); }, plainSave);

    const auto refusing = [&](const std::function<void(const std::string&)>& save) {
        return [&root, save](const std::string& file) {
            const FolderRefusing folder(root, file);
            folder.run([&] { save(file); });
        };
    };
    table.check("a folder that refuses the temporary", false, true, {}, refusing(plainSave));
    table.check("a folder that refuses the temporary, and a full disk", true, false, {},
                refusing([&](const std::string& file) {
                    // The in-place write's own bytes: its first write.
                    const Seam seam([seen = false](WriteCall call) mutable {
                        if (call != WriteCall::Write || seen)
                            return 0;
                        seen = true;
                        return ENOSPC;
                    });
                    (void)file;
                    kind.save();
                }));

    // Through a link the file it points to is written; the link stays.
    const std::string elsewhere = root + "elsewhere/";
    fs::create_directories(elsewhere);
    table.check(
        "a symbolic link", false, true,
        [&](const std::string& file) {
            fs::remove(elsewhere + "real");
            fs::rename(file, elsewhere + "real");
            fs::create_symlink(elsewhere + "real", file);
        },
        plainSave,
        [&](const std::string& file) {
            EXPECT_TRUE(fs::is_symlink(file));
            fs::remove(file);
            fs::rename(elsewhere + "real", file);
        });
    // A replace gives the name a new file: the other name keeps the old bytes.
    std::string twinBefore;
    table.check(
        "a hard link", false, true,
        [&](const std::string& file) {
            fs::remove(elsewhere + "twin");
            fs::create_hard_link(file, elsewhere + "twin");
            twinBefore = readFile(file);
        },
        plainSave,
        [&](const std::string& file) {
            EXPECT_EQ(readFile(elsewhere + "twin"), kind.inPlace ? readFile(file) : twinBefore);
            fs::remove(elsewhere + "twin");
        });
}

}  // namespace testing_support
