/*
 * Mounts a tmpfs of a given number of pages on a folder and unmounts it on destruction. fill()
 * then uses up its space with a file until writes fail, so the code under test meets a full disk.
 */
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

SmallDisk::SmallDisk(const std::string& folder, int pages)
    : path_(folder.back() == '/' ? folder : folder + "/") {
    std::filesystem::create_directories(path_);
    // With 4096-byte pages, the default 16 pages give "size=65536".
    const std::string options = "size=" + std::to_string(pages * ::getpagesize()) + ",mode=0755";
    // Mounting fails without the privilege to mount, and mounted_ then stays false.
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while files on it are still open.
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
}

void SmallDisk::fill() const {
    const int fd =
        ::open((path_ + ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::vector<char> page(static_cast<size_t>(::getpagesize()), 'f');
    // Whole pages are written first. A page that no longer fits fails, and single bytes then use
    // up the rest.
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    // What is left of the last page, byte by byte.
    while (::write(fd, page.data(), 1) > 0) {
    }
    ::close(fd);
}

}  // namespace testing_support
