// An exclusive lock on a file that other processes honour, held for one
// read-modify-write of the file, and the safe replacement of its contents.
#pragma once

#include <sys/stat.h>

#include <string>

namespace win::detail {

// The file at `path` opened for reading and writing and locked with flock.
// The lock is taken again when the path was replaced by another writer
// while this one waited, so that the holder always has the current file.
class LockedFile {
 public:
  // Opens (creating when missing) and locks; ok() tells whether it worked.
  explicit LockedFile(const std::string& path);
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // True once the file is open and locked.
  bool ok() const { return fd_ >= 0; }
  // The errno of the failed open or lock.
  int error() const { return error_; }
  // True when the file did not exist before.
  bool created() const { return created_; }
  // The file's whole contents; false on a read error.
  bool ReadAll(std::string& text) const;
  // Replaces the contents: a unique temporary file in the same folder,
  // flushed to disk and renamed over the file, with its mode and owner.
  // A file with several names, or whose owner cannot be kept, is rewritten
  // in place. Returns 0 or the errno of the failure; the file is then intact
  // except after a failed rewrite in place.
  int Replace(const std::string& text);

 private:
  int ReplaceInPlace(const std::string& text);
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
  struct stat stat_ {};
};

// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);

}  // namespace win::detail
