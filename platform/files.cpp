#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/write_faults.h"

namespace platform::files {
namespace {

std::function<int(WriteCall)>& writeFault() {
    static std::function<int(WriteCall)> fault;
    return fault;
}

// True when the seam makes this call fail: errno then holds its error.
bool faulted(WriteCall call) {
    const auto& fault = writeFault();
    if (!fault)
        return false;
    const int error = fault(call);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

std::string errnoText() {
    return std::strerror(errno);
}

bool pathExists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Directory entries in name order, as the first-match rule needs.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(std::move(n));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string resolve(const Name& name) {
    std::string given = name.text();
    if (name.isExact() || given.empty() || pathExists(given))
        return given;

    // Walk the components; once one matches nothing, the rest stays as given.
    std::string done = given.front() == '/' ? "/" : "";
    size_t pos = done.size();
    bool matching = true;
    while (pos <= given.size()) {
        size_t next = given.find('/', pos);
        if (next == std::string::npos)
            next = given.size();
        const std::string part = given.substr(pos, next - pos);
        if (!part.empty()) {
            std::string candidate = done + part;
            if (matching && !pathExists(candidate)) {
                matching = false;
                for (const std::string& entry : entriesOf(done)) {
                    if (ascii::equalsNoCase(entry, part)) {
                        candidate = done + entry;
                        matching = true;
                        break;
                    }
                }
            }
            done = candidate;
            if (next < given.size())
                done += '/';
        } else if (next < given.size() && !done.empty() && done.back() != '/') {
            done += '/';
        }
        pos = next + 1;
    }
    return done;
}

namespace {

// The functions below that take a name as text say so in their signature: it comes from
// outside.
std::string resolve(std::string_view outside) {
    return resolve(Name::fromOutside(outside));
}

}  // namespace

// stat of a name that exists as written, else of its resolved form (resolve keeps a name that
// exists as it is, so the first try saves the walk and gives the same answer). An exact name
// is never looked up.
bool statResolved(const Name& name, struct stat& st) {
    const std::string& given = name.text();
    if (::stat(given.c_str(), &st) == 0)
        return true;
    if (name.isExact())
        return false;
    const std::string path = resolve(name);
    return path != given && ::stat(path.c_str(), &st) == 0;
}

bool fileExists(const Name& name) {
    struct stat st {};
    return statResolved(name, st) && S_ISREG(st.st_mode);
}

bool folderExists(std::string_view name) {
    struct stat st {};
    return !name.empty() && ::stat(resolve(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t fileSize(const Name& name) {
    const std::string path = resolve(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw IoError("Cannot read the size of " + path + ": " + errnoText());
    return st.st_size;
}

bool clearAttributes(const Name& name) {
    const std::string path = resolve(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (st.st_mode & S_IWUSR)
        return true;
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool clearAttributesNotThroughLinks(const Name& name) {
    const std::string path = resolve(name);
    if (path.empty())
        return false;
    // Folder by folder, each opened without following a link, then the file itself.
    int dir = ::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    size_t pos = path.find_first_not_of('/');
    for (size_t slash; dir >= 0 && (slash = path.find('/', pos)) != std::string::npos;
         pos = path.find_first_not_of('/', slash)) {
        const std::string part = path.substr(pos, slash - pos);
        const int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        dir = next;
    }
    if (dir < 0 || pos == std::string::npos) {
        if (dir >= 0)
            ::close(dir);
        return false;
    }
    const int fd = ::openat(dir, path.c_str() + pos,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::close(dir);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool cleared =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & S_IWUSR) || ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0);
    ::close(fd);
    return cleared;
}

namespace {

bool writable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return true;  // nothing there yet
    // The owner's bit counts for everyone, the superuser too: it is what a user sets to keep a
    // file.
    return (st.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

[[noreturn]] void failReadOnly(const std::string& what) {
    throw IoError(what + ": " + std::strerror(EACCES));
}

// Temporary files: "." + the target's name + ".tmp-" + the writer's process number, beside the
// target. A name that would not fit the file system's limit is cut and marked with a hash of
// the whole name, so it stays the temporary of that one target.
constexpr size_t kNameLimit = 255;  // bytes of one name, the common limit of Linux file systems
constexpr size_t kProcessDigits = 10;
constexpr std::string_view kTempMark = ".tmp-";

std::string hashText(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a: the same for every run and build
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (size_t i = 16; i-- > 0; h >>= 4)
        out[i] = kDigits[h & 0xF];
    return out;
}

// The temporary's name for a target's own name, up to its process number.
std::string temporaryStem(std::string_view ownName) {
    std::string stem = "." + std::string(ownName) + std::string(kTempMark);
    if (stem.size() + kProcessDigits <= kNameLimit)
        return stem;
    const std::string tag = "~" + hashText(ownName);
    size_t keep = kNameLimit - kProcessDigits - kTempMark.size() - tag.size() - 1;
    while (keep > 0 && (static_cast<unsigned char>(ownName[keep]) & 0xC0) == 0x80)
        --keep;  // never half a UTF-8 character
    return "." + std::string(ownName.substr(0, keep)) + tag + std::string(kTempMark);
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The writer's process number a temporary's name ends in, when its writer no longer runs; the
// own number is a process of that number that ended inside a write.
bool writerEnded(std::string_view digits) {
    if (digits.empty() || digits.size() > kProcessDigits || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long long pid = std::stoll(std::string(digits));
    // A number past what a process may have is no writer's.
    return pid <= std::numeric_limits<pid_t>::max() &&
           (pid == ::getpid() || !processRuns(static_cast<pid_t>(pid)));
}

// Removes the temporaries in folder whose writers no longer run and whose target is one that
// owns says is wanted (given its own name, or its temporary's stem): what killed writes left.
// Nothing else of the folder is touched.
void removeEndedTemporaries(const std::string& folder,
                            const std::function<bool(std::string_view entry)>& owns) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> ended;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        const size_t mark = entry.rfind(kTempMark);
        if (entry.front() != '.' || mark == std::string_view::npos)
            continue;
        if (writerEnded(entry.substr(mark + kTempMark.size())) && owns(entry))
            ended.emplace_back(entry);
    }
    ::closedir(dir);
    for (const std::string& entry : ended)
        ::unlink((folder + entry).c_str());
}

// The temporaries of the target ownName in folder whose writers no longer run.
void removeLeftoversOf(const std::string& folder, std::string_view ownName) {
    const std::string stem = temporaryStem(ownName);
    removeEndedTemporaries(folder, [&stem](std::string_view entry) {
        return entry.starts_with(stem) && entry.find(kTempMark, stem.size()) == std::string::npos;
    });
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a replace writes: a link is followed, so the file it points to is replaced.
std::string replacedFile(const Name& name) {
    std::string target = resolve(name);
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        auto real = std::filesystem::canonical(target, ec);
        if (!ec)
            target = real.string();
    }
    return target;
}

// Writes bytes to fd; the errno of a failed write, or 0.
int writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (faulted(WriteCall::Write))
            return errno;
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w >= 0)
            done += static_cast<size_t>(w);
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// fsync; a file system that cannot flush (EINVAL) has nothing to flush.
int flushFile(int fd, WriteCall call) {
    if (faulted(call) || (::fsync(fd) != 0 && errno != EINVAL))
        return errno;
    return 0;
}

// The rename reaches the disk with its folder's entry.
int flushFolder(const std::string& folder) {
    if (faulted(WriteCall::FlushFolder))
        return errno;
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return error;
}

// Gives the new file the owner and group of the old one where this process may; another user
// may still keep the group when it is one of its own. Otherwise the file stays its writer's.
void keepOwner(int fd, const struct stat& old) {
    struct stat made {};
    if (::fstat(fd, &made) != 0 || (made.st_uid == old.st_uid && made.st_gid == old.st_gid))
        return;
    if (faulted(WriteCall::Owner))
        return;  // as when it may not: the file stays its writer's
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || made.st_gid == old.st_gid)
        return;
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        return;  // neither: the new file is its writer's, with the writer's group
}

// A folder that refuses the temporary (or its rename) while the file itself may be written.
bool folderRefuses(int error) {
    return error == EACCES || error == EPERM;
}

// Reads fd from its start to its end, chunk by chunk, each handed to take (which returns the
// errno of a failure, or 0); the errno of the first failure, or 0.
int readFromStart(int fd, size_t chunk, const std::function<int(std::string_view)>& take) {
    std::vector<char> buffer(chunk);
    for (off_t at = 0;;) {
        const ssize_t r = ::pread(fd, buffer.data(), buffer.size(), at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return errno;
        if (r == 0)
            return 0;
        if (const int error = take({buffer.data(), static_cast<size_t>(r)}))
            return error;
        at += r;
    }
}

// The whole of a file's bytes, read through fd; the errno of a failure, or 0.
int readAll(int fd, std::string& bytes) {
    if (faulted(WriteCall::Read))
        return errno;
    return readFromStart(fd, 1 << 16, [&bytes](std::string_view part) {
        bytes += part;
        return 0;
    });
}

// Writes the file over its old bytes where no temporary can be made beside it: the old bytes
// are kept, and a write that fails part-way puts them back, so a failed write leaves the file
// as it was (a write killed part-way cannot be undone). The file keeps its owner, mode and
// links. Raises IoError "<failure>: <reason>".
void writeInPlace(const std::string& target, const std::function<int(int)>& fill,
                  const std::string& failure) {
    const int fd = faulted(WriteCall::Open)
                       ? -1
                       : ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw IoError(failure + ": " + errnoText());
    struct stat st {};
    std::string old;
    int error = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : readAll(fd, old);
    if (error != 0) {
        ::close(fd);
        throw IoError(failure + ": " + std::strerror(error));
    }
    const auto cut = [fd](off_t length) {
        return faulted(WriteCall::Cut) || ::ftruncate(fd, length) != 0 ? errno : 0;
    };
    if (::lseek(fd, 0, SEEK_SET) != 0)
        error = errno;
    if (error == 0)
        error = fill(fd);
    if (error == 0) {
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        error = end < 0 ? errno : cut(end);
    }
    if (error == 0)
        error = flushFile(fd, WriteCall::Flush);
    if (error != 0) {
        // Back to the old bytes, as far as the disk lets us.
        if (::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, old) == 0 &&
            cut(static_cast<off_t>(old.size())) == 0)
            flushFile(fd, WriteCall::Flush);
    }
    // Flushed, the bytes are on the disk: what closing says no longer changes them.
    ::close(fd);
    if (error != 0)
        throw IoError(failure + ": " + std::strerror(error));
}

// The one way a file is replaced: its new content goes into a temporary file beside it (fill
// writes it from its start and returns the errno of a failure, or 0), which reaches the disk
// and is then renamed into place, the folder flushed after it, so the target holds its old
// content or its new one at every moment, also after a crash of the machine. The temporary
// never has more rights than the file it replaces: made for its writer alone, it gets the old
// file's owner and group where this process may set them (the superuser may; another user
// keeps the mode, as a plain write would) and then its mode; a new target gets newMode.
// Where the folder refuses the temporary or its rename but the file may be written, the file
// is written in place instead (writeInPlace). Leftovers of killed writes of the target are
// removed first. Raises IoError "<failure>: <reason>".
void replaceFile(const std::string& target, const std::function<int(int)>& fill,
                 std::optional<mode_t> newMode, const std::string& failure) {
    // A rename would replace a read-only file as well: it is refused like any failed write.
    if (!writable(target))
        failReadOnly(failure);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    const std::string folder = folderOf(target);
    const std::string ownName = target.substr(folder.size());
    removeLeftoversOf(folder, ownName);
    const std::string temp = folder + temporaryStem(ownName) + std::to_string(::getpid());
    const std::optional<mode_t> mode =
        replacing ? std::optional<mode_t>(old.st_mode & 07777) : newMode;
    // The owner's bits alone until the owner is the old one's; a new file without a mode of
    // its own is made as any new file (the umask applies).
    const mode_t made = mode ? *mode & S_IRWXU : 0644;
    int error = 0;
    const int fd = faulted(WriteCall::Create)
                       ? -1
                       : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, made);
    if (fd < 0) {
        error = errno;
        if (replacing && folderRefuses(error))
            return writeInPlace(target, fill, failure);
        throw IoError(failure + ": " + std::strerror(error));
    }
    error = fill(fd);
    if (error == 0 && replacing)
        keepOwner(fd, old);
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (error == 0 && mode && (faulted(WriteCall::Mode) || ::fchmod(fd, *mode) != 0))
        error = errno;
    if (error == 0)
        error = flushFile(fd, WriteCall::Flush);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && faulted(WriteCall::Close))
        error = errno;
    if (error == 0 && (faulted(WriteCall::Rename) || ::rename(temp.c_str(), target.c_str()) != 0))
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        if (replacing && folderRefuses(error))
            return writeInPlace(target, fill, failure);
        throw IoError(failure + ": " + std::strerror(error));
    }
    if ((error = flushFolder(folder)) != 0)
        throw IoError(failure + ": " + std::strerror(error));
}

}  // namespace

bool mayReplace(std::string_view name) {
    return writable(resolve(name));
}

void removeFile(std::string_view name) {
    const std::string path = resolve(name);
    if (::unlink(path.c_str()) != 0)
        throw IoError("Cannot delete " + path + ": " + errnoText());
}

void removeOrEmptyFile(std::string_view name) {
    const std::string path = resolve(name);
    if (::unlink(path.c_str()) == 0)
        return;
    const int error = errno;
    if (!folderRefuses(error) || !writable(path))
        throw IoError("Cannot delete " + path + ": " + std::strerror(error));
    writeInPlace(
        path, [](int) { return 0; }, "I/O error: cannot write " + path);
}

void removeDeadTemporaries(std::string_view folder, std::string_view mask) {
    std::string dir = folder.empty() ? std::string() : resolve(folder);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    removeEndedTemporaries(dir, [mask](std::string_view entry) {
        // ".NAME.tmp-PID" of a name that matches; a cut name (marked with its hash) cannot be
        // told, and waits for its own file's next replace.
        const std::string_view own = entry.substr(1, entry.rfind(kTempMark) - 1);
        return !own.empty() && matchesMask(own, mask) &&
               temporaryStem(own) == entry.substr(0, 1 + own.size() + kTempMark.size());
    });
}

void copyFile(const Name& from, std::string_view to) {
    const std::string source = resolve(from);
    const std::string target = replacedFile(Name::fromOutside(to));
    const std::string failure = "Cannot copy " + source + " to " + target;
    std::error_code ec;
    // Copying a file onto itself would truncate it: it already is where it should be.
    if (std::filesystem::equivalent(source, target, ec))
        return;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw IoError(failure + ": " + errnoText());
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        throw IoError(failure + ": " + std::strerror(error));
    }
    try {
        // A new target gets the source's mode, as a copy of the file.
        replaceFile(
            target,
            [in](int out) {
                // From the source's start: a write in place may follow a failed temporary.
                return readFromStart(in, 1 << 18,
                                     [out](std::string_view part) { return writeAll(out, part); });
            },
            st.st_mode & 07777, failure);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

bool matchesMask(std::string_view name, std::string_view mask) {
    // Iterative wildcard match with one back-tracking point for the last '*'.
    size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() &&
            (mask[m] == '?' || ascii::toUpper(mask[m]) == ascii::toUpper(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<std::string> listFiles(std::string_view folder, std::string_view mask) {
    std::string dir = resolve(folder);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const char* entry = e->d_name;
        if (entry[0] == '.' || !matchesMask(entry, mask))
            continue;
        // The entry's type saves a stat; links and unknown types are looked at.
        if (e->d_type != DT_REG) {
            struct stat st {};
            if ((e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) ||
                ::stat((dir + entry).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        names.emplace_back(entry);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end(), ascii::lessNoCase);
    return names;
}

std::string programFile() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string programFolder() {
    std::string file = programFile();
    return file.substr(0, file.rfind('/') + 1);
}

File::File(const Name& name, Mode mode) : name_(name.text()) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read:
            flags |= O_RDONLY | O_NONBLOCK;  // a pipe in a file's place must not wait for a writer
            break;
        case Mode::ReadWrite:
            flags |= O_RDWR;
            break;
        case Mode::CreateReadWrite:
            flags |= O_RDWR | O_CREAT;
            break;
    }
    // A name that opens as written is its own resolved form; only a failure walks the folders.
    // An exact name is opened as it is, or not at all.
    if (mode != Mode::Read && faulted(WriteCall::Open))
        fail("open");
    fd_ = ::open(name_.c_str(), name.isExact() ? flags : flags & ~O_CREAT, 0644);
    if (fd_ < 0 && !name.isExact()) {
        name_ = resolve(name);
        fd_ = ::open(name_.c_str(), flags, 0644);
    }
    if (fd_ < 0)
        fail("open");
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        errno = EISDIR;
        fail("open");
    }
}

File::~File() {
    if (fd_ >= 0)
        ::close(fd_);
}

File::File(File&& other) noexcept : name_(std::move(other.name_)), fd_(other.fd_) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        name_ = std::move(other.name_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void File::fail(const char* what) const {
    throw IoError(std::string("I/O error: cannot ") + what + " " + name_ + ": " + errnoText());
}

std::int64_t File::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail("read the size of");
    return st.st_size;
}

void File::seek(std::int64_t position) {
    if (position < 0) {
        errno = EINVAL;
        fail("seek in");
    }
    if (::lseek(fd_, position, SEEK_SET) < 0)
        fail("seek in");
}

std::string File::readSome(size_t n) {
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, out.data() + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail("read");
        }
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
}

std::string File::readAt(std::int64_t position, size_t n) {
    if (position < 0) {
        errno = EINVAL;
        fail("seek in");
    }
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, out.data() + got, n - got,
                                  static_cast<off_t>(position + static_cast<std::int64_t>(got)));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail("read");
        }
        if (r == 0) {
            errno = EIO;
            throw IoError("I/O error: unexpected end of file " + name_);
        }
        got += static_cast<size_t>(r);
    }
    return out;
}

std::string File::read(size_t n) {
    std::string out = readSome(n);
    if (out.size() != n) {
        errno = EIO;
        throw IoError("I/O error: unexpected end of file " + name_);
    }
    return out;
}

void File::write(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (faulted(WriteCall::Write))
            fail("write");
        const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            fail("write");
        }
        done += static_cast<size_t>(w);
    }
}

void File::truncate(std::int64_t length) {
    if (faulted(WriteCall::Cut) || ::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        fail("cut");
}

void File::flush() {
    if (flushFile(fd_, WriteCall::Flush) != 0)
        fail("write");
}

void File::close() {
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail("close");
}

std::optional<FileIdentity> identityOf(const Name& name) {
    struct stat st {};
    if (!statResolved(name, st))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

std::string readWholeFile(const Name& name) {
    File f(name, File::Mode::Read);
    std::string all;
    for (;;) {
        std::string chunk = f.readSome(1 << 16);
        if (chunk.empty())
            break;
        all += chunk;
    }
    return all;
}

void writeWholeFileAtomically(std::string_view name, std::string_view bytes) {
    const std::string target = replacedFile(Name::fromOutside(name));
    replaceFile(
        target, [bytes](int fd) { return writeAll(fd, bytes); }, std::nullopt,
        "I/O error: cannot write " + target);
}

const char* writeCallName(WriteCall call) {
    switch (call) {
        case WriteCall::Create:
            return "making the temporary";
        case WriteCall::Open:
            return "opening the file";
        case WriteCall::Read:
            return "reading the old bytes";
        case WriteCall::Write:
            return "writing";
        case WriteCall::Owner:
            return "giving the owner";
        case WriteCall::Mode:
            return "giving the mode";
        case WriteCall::Flush:
            return "flushing the file";
        case WriteCall::Close:
            return "closing the file";
        case WriteCall::Rename:
            return "renaming the temporary";
        case WriteCall::Cut:
            return "cutting the file";
        case WriteCall::FlushFolder:
            return "flushing the folder";
    }
    return "";
}

void setWriteFaultForTests(std::function<int(WriteCall)> fault) {
    writeFault() = std::move(fault);
}

}  // namespace platform::files
