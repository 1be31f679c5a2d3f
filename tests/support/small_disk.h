#pragma once

#include <string>

namespace testing_support {

// A small file system of its own (a tmpfs of a few pages) mounted on a fresh folder, so a test
// can fill it and meet a full disk as a program does. Only the superuser may mount one:
// mounted() says whether it is there; a test without it skips.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& folder, int pages = 16);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // The folder, with a trailing "/".
    const std::string& path() const { return path_; }
    // Fills the disk with a file of its own until writes fail.
    void fill() const;

  private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace testing_support
