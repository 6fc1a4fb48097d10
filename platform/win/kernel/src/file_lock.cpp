// Cross-process file locks and atomic replacement of a file's contents.
#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <win/file_links.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace win::detail {

// "a/b" gives "a", "/a" gives "/" and "a" gives ".", so the result is never empty for these and
// can be opened as a folder.
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, yet callers read it after false, so one is supplied.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A rename survives a power loss only once its folder is flushed. Failures are ignored because the
// replacement has already taken place.
void SyncFolder(const std::string& path) {
  int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

}  // namespace

LockedFile::LockedFile(const std::string& path) : path_(path) {
  // Each new attempt follows another writer's completed replacement.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    // O_NOFOLLOW makes a link as the last part fail with ELOOP rather than lock its target.
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
      // O_EXCL makes `made` reliable: success means this call created the file. If another process
      // was faster, the next attempt opens that file.
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      made = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) {
      error_ = errno;
      return;
    }
    int locked;
    do locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    // `held` is the file that was locked, `named` the one the path leads to now; the lock is worth
    // something only when both are the same inode.
    struct stat held {
    }, named{};
    if (locked != 0 || fstat(fd, &held) != 0) {
      error_ = errno;
      close(fd);
      return;
    }
    // Another writer may have renamed a new file over the path meanwhile.
    if (stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      // A file that nobody may write is read-only, whoever the caller is.
      if ((held.st_mode & 0222) == 0) {
        error_ = EACCES;
        close(fd);
        return;
      }
      fd_ = fd;
      stat_ = held;
      created_ = made;
      return;
    }
    // Closing also releases the lock on the file that is no longer at the path.
    close(fd);
  }
  error_ = EAGAIN;
}

LockedFile::~LockedFile() {
  if (fd_ >= 0) close(fd_);
}

bool LockedFile::ReadAll(std::string& text) const {
  text.clear();
  char chunk[8192];
  off_t offset = 0;
  for (;;) {
    // pread uses its own offset, so the descriptor's position doesn't move and repeated calls
    // start at the beginning.
    ssize_t n = pread(fd_, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(chunk, static_cast<size_t>(n));
    offset += n;
  }
}

int LockedFile::Replace(const std::string& text) {
  // A rename would give the new contents to this name only and leave the file's other names with
  // the old.
  if (stat_.st_nlink > 1) return ReplaceInPlace(text);
  // The temporary file must be in the same folder, since rename can't cross file systems.
  std::string temp = path_ + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return errno;
  int failure = 0;
  // Nothing has been written to the original yet, so falling back to the rewrite in place loses
  // nothing.
  if (fchown(fd, stat_.st_uid, stat_.st_gid) != 0) {
    close(fd);
    unlink(temp.c_str());
    return ReplaceInPlace(text);
  }
  // The text is flushed before the rename, so a crash can't leave the name on a half-written file.
  // The mode follows fchown, which may clear the set-id bits, and replaces the private mode given
  // by mkstemp.
  if (fchmod(fd, stat_.st_mode & 07777) != 0 || !WriteAll(fd, text) || fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  // After this, fd_ still refers to the old file, so ReadAll would return the old text. Waiters on
  // that file notice the new inode in their constructor and try again.
  if (failure == 0 && rename(temp.c_str(), path_.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temp.c_str());
    return failure;
  }
  SyncFolder(path_);
  return 0;
}

int LockedFile::ReplaceInPlace(const std::string& text) {
  // The room is taken first, so that a full disk fails before any byte changes.
  if (!text.empty()) {
    // posix_fallocate returns its error instead of setting errno. EOPNOTSUPP and EINVAL are let
    // through, as a file system may not support reserving.
    int reserved = posix_fallocate(fd_, 0, static_cast<off_t>(text.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) return reserved;
  }
  // Cutting comes after writing: when 10 bytes replace 25, ftruncate removes the 15 old ones left
  // at the end.
  if (lseek(fd_, 0, SEEK_SET) != 0 || !WriteAll(fd_, text) ||
      ftruncate(fd_, static_cast<off_t>(text.size())) != 0 || fsync(fd_) != 0)
    return errno;
  return 0;
}

}  // namespace win::detail

namespace win {

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  // The limit ends the loop when links form a cycle; the path reached by then is returned.
  for (int hop = 0; hop < 40; ++hop) {
    char target[PATH_MAX];
    ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
    // readlink fails for anything that isn't a link, including a missing file, which marks the end
    // of the chain.
    if (n < 0) return current;
    target[n] = 0;
    // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes "/a/c".
    if (target[0] == '/')
      current = target;
    else
      current = detail::FolderOf(current) + "/" + target;
  }
  return current;
}

}  // namespace win
