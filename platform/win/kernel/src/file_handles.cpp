// File handles: open files with the Windows dispositions and share modes,
// reading, writing, seeking, times and deletion.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cerrno>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "file_entries.h"

namespace {

// What a HANDLE from CreateFile points to. Device and inode identify the file whatever path or
// link it was opened through; the access flags and share mode are kept for checks against later
// opens and deletions.
struct FileHandle {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  bool canRead = false, canWrite = false;
  DWORD share = 0;
};

// The handles now open in this process. A HANDLE is only compared with the pointers in `live` and
// not dereferenced until it is found there. The mutex guards the set.
struct OpenFiles {
  std::mutex mutex;
  std::unordered_set<FileHandle*> live;
};

OpenFiles& Files() {
  static auto* files = new OpenFiles();
  return *files;
}

// The live handle, or NULL (ERROR_INVALID_HANDLE) for anything else.
FileHandle* Lookup(HANDLE handle) {
  // The mutex covers the lookup alone, so a handle must not be closed while another thread is
  // still using it.
  auto& files = Files();
  std::lock_guard lock(files.mutex);
  auto* file = static_cast<FileHandle*>(handle);
  if (files.live.count(file)) return file;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Must directly follow the failed call, before anything else can change errno.
BOOL FailFromErrno() { return Fail(win::ErrorFromErrno(errno)); }

// True when an open with this access and share mode may join the handles
// already open on the file (the caller holds the lock).
bool SharesWithOpenHandles(const OpenFiles& files, dev_t device, ino_t inode, bool read, bool write,
                           DWORD share) {
  if (!read && !write) return true;  // an open for attributes only shares with all
  for (const FileHandle* other : files.live) {
    // Handles opened for attributes only neither restrict others nor are restricted by them.
    if (other->device != device || other->inode != inode || !(other->canRead || other->canWrite)) continue;
    // Sharing must hold both ways: each older handle must permit the new access, and the new share
    // mode must permit each older handle's access. If a reader that shares reading is open, a
    // writer fails this first test, and a second reader with share mode 0 fails the next one.
    if ((read && !(other->share & FILE_SHARE_READ)) || (write && !(other->share & FILE_SHARE_WRITE)))
      return false;
    if ((other->canRead && !(share & FILE_SHARE_READ)) || (other->canWrite && !(share & FILE_SHARE_WRITE)))
      return false;
  }
  return true;
}

// Opens the path for the disposition; sets `existed` to whether the file
// was there before.
int OpenForDisposition(const std::string& path, int flags, DWORD disposition, bool* existed) {
  // Opening and creating are separate steps, so another process may make or remove the file
  // between them. Each such collision starts a new attempt, up to eight; after that errno is still
  // EEXIST from the last one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (disposition != CREATE_NEW) {
      // Opened without O_CREAT, so success proves that the file was already there.
      const int fd = open(path.c_str(), flags, 0666);
      // Only a missing file leads on to creation, and only for dispositions that may create one;
      // any other error is final.
      if (fd >= 0 || errno != ENOENT || disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        *existed = fd >= 0;
        return fd;
      }
    }
    // O_EXCL makes success prove that this call created the file. O_PATH is removed because open
    // ignores O_CREAT beside it.
    const int fd = open(path.c_str(), (flags & ~O_PATH) | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST || disposition == CREATE_NEW) {
      *existed = false;
      return fd;
    }
  }
  return -1;
}

void StampWithWallClock(int fd, bool access) {
  // Without a test wall clock the times set by the kernel stand.
  if (!win::IsWallClockSetForTesting()) return;
  const int64_t ms = win::WallClockMilliseconds();
  timespec now{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec times[2] = {now, now};
  // UTIME_OMIT leaves the access time as it was.
  if (!access) times[0].tv_nsec = UTIME_OMIT;
  futimens(fd, times);
}

}  // namespace

namespace win::detail {

bool CloseFileHandle(HANDLE handle) {
  auto& files = Files();
  FileHandle* file = nullptr;
  {
    // Removing the handle under the lock means that of two simultaneous closes only one finds it;
    // the other gets false. The descriptor is closed after the lock is released.
    std::lock_guard lock(files.mutex);
    auto it = files.live.find(static_cast<FileHandle*>(handle));
    if (it == files.live.end()) return false;
    file = *it;
    files.live.erase(it);
  }
  close(file->fd);
  delete file;
  return true;
}

}  // namespace win::detail

extern "C" HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                             LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flagsAndAttributes,
                             HANDLE) {
  if (!fileName || !*fileName || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    SetLastError(fileName && *fileName ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool read = desiredAccess & (GENERIC_READ | GENERIC_ALL);
  const bool write = desiredAccess & (GENERIC_WRITE | GENERIC_ALL);
  const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  // Refused before the file is opened, since truncation needs a descriptor open for writing.
  if (disposition == TRUNCATE_EXISTING && !write) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // With neither access asked for, O_PATH gives a descriptor for queries such as fstat that needs
  // no read or write permission on the file.
  int flags = read && write ? O_RDWR : (write ? O_WRONLY : (read ? O_RDONLY : O_PATH));
  // Unless the caller asks for inheritance, the descriptor is closed when a child process runs
  // another program.
  if (!(security && security->bInheritHandle)) flags |= O_CLOEXEC;
  if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
  const std::string path = win::NativePath(fileName);
  bool existed = false;
  const int fd = OpenForDisposition(path, flags, disposition, &existed);
  if (fd < 0) {
    FailFromErrno();
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // Opening a directory for reading succeeds on Linux, so directories have to be refused here.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto* file = new FileHandle{fd, info.st_dev, info.st_ino, read, write, shareMode};
  {
    // The lock is held from the sharing check to the insertion, so two threads can't both pass the
    // check before either is registered.
    auto& files = Files();
    std::lock_guard lock(files.mutex);
    // Other processes: an open that shares nothing excludes every other.
    const bool otherProcessesAgree =
        !(read || write) || flock(fd, (shareMode == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
    // flock tells only exclusive from shared, so the check against this process's own handles adds
    // the finer read and write rules. Attribute-only opens skip flock, which doesn't work on an
    // O_PATH descriptor. Closing the descriptor on refusal also drops the lock just taken.
    if (!otherProcessesAgree ||
        !SharesWithOpenHandles(files, info.st_dev, info.st_ino, read, write, shareMode)) {
      close(fd);
      delete file;
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    files.live.insert(file);
  }
  // Truncation waits until sharing is agreed, so a refused open leaves the contents alone; this is
  // why O_TRUNC is not among the open flags.
  if (truncates && existed && ftruncate(fd, 0) != 0) {
    // Saved first, because closing the handle may change errno.
    const int error = errno;
    win::detail::CloseFileHandle(file);
    SetLastError(win::ErrorFromErrno(error));
    return INVALID_HANDLE_VALUE;
  }
  // A new file gets both times from the test clock; a truncated one only its modification time.
  if (!existed || truncates) StampWithWallClock(fd, !existed);
  // Success also sets the last error: with CREATE_ALWAYS or OPEN_ALWAYS, ERROR_ALREADY_EXISTS
  // tells the caller that the file was there before.
  const bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : NO_ERROR);
  return file;
}

extern "C" BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD bytesRead,
                         LPOVERLAPPED overlapped) {
  FileHandle* file = Lookup(handle);
  if (!file) return FALSE;
  // Overlapped operation is not supported, and the count pointer is required; a null buffer is
  // accepted only for zero bytes.
  if (overlapped || !bytesRead || (!buffer && toRead)) return Fail(ERROR_INVALID_PARAMETER);
  *bytesRead = 0;
  if (!file->canRead) return Fail(ERROR_ACCESS_DENIED);
  ssize_t n;
  while ((n = read(file->fd, buffer, toRead)) < 0 && errno == EINTR) {
  }
  // Reading 0 bytes is not an error: at the end of the file the call returns TRUE with a count of
  // 0.
  if (n < 0) return FailFromErrno();
  *bytesRead = static_cast<DWORD>(n);
  return TRUE;
}

extern "C" BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD bytesWritten,
                          LPOVERLAPPED overlapped) {
  FileHandle* file = Lookup(handle);
  if (!file) return FALSE;
  if (overlapped || !bytesWritten || (!buffer && toWrite)) return Fail(ERROR_INVALID_PARAMETER);
  *bytesWritten = 0;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  const auto* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  // write may take only part of the data, so the loop goes on from `done` until everything is
  // written. On failure the caller still learns how many bytes went out.
  while (done < toWrite) {
    const ssize_t n = write(file->fd, bytes + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *bytesWritten = done;
      return n < 0 ? FailFromErrno() : Fail(ERROR_DISK_FULL);
    }
    done += static_cast<DWORD>(n);
  }
  *bytesWritten = done;
  StampWithWallClock(file->fd, false);
  return TRUE;
}

extern "C" DWORD SetFilePointer(HANDLE handle, LONG distance, LPLONG distanceHigh, DWORD moveMethod) {
  FileHandle* file = Lookup(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  if (moveMethod > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part the two halves form one signed 64-bit distance: high 1 and low 0 move by
  // 4294967296, high -1 and low -16 move by -16. Without it, `distance` is sign-extended alone.
  const int64_t move =
      distanceHigh
          ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                 static_cast<uint32_t>(distance))
          : static_cast<int64_t>(distance);
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(file->fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    // -1 leads to the error path below, where errno from fstat is still unchanged.
    base = fstat(file->fd, &info) == 0 ? info.st_size : -1;
  }
  if (base < 0) {
    FailFromErrno();
    return INVALID_SET_FILE_POINTER;
  }
  // Checked before seeking, so a failed call leaves the position alone. In a file of 100 bytes,
  // -101 from FILE_END would give -1 and is refused.
  if (move < 0 && base + move < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t position = lseek(file->fd, static_cast<off_t>(base + move), SEEK_SET);
  if (position < 0) {
    FailFromErrno();
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER, so clearing the last
  // error is what lets callers tell success from failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(static_cast<uint64_t>(position) & 0xFFFFFFFFu);
}

extern "C" DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  FileHandle* file = Lookup(handle);
  struct stat info {};
  if (!file || fstat(file->fd, &info) != 0) {
    // For a null `file`, Lookup has already set the error.
    if (file) FailFromErrno();
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // A valid low half can equal INVALID_FILE_SIZE, so the last error has to be cleared. A size of
  // 5368709120 comes back as high 1 and low 1073741824.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

extern "C" BOOL SetEndOfFile(HANDLE handle) {
  FileHandle* file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  const off_t position = lseek(file->fd, 0, SEEK_CUR);
  // Cuts the file at the current position, or extends it with zero bytes when the position lies
  // past the end.
  if (position < 0 || ftruncate(file->fd, position) != 0) return FailFromErrno();
  return TRUE;
}

extern "C" BOOL FlushFileBuffers(HANDLE handle) {
  FileHandle* file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  return fsync(file->fd) == 0 ? TRUE : FailFromErrno();
}

extern "C" BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  FileHandle* file = Lookup(handle);
  if (!file) return FALSE;
  win::detail::EntryInfo info;
  // The empty name makes ReadEntryInfo describe the open descriptor, so this works even after the
  // file was renamed or deleted.
  if (!win::detail::ReadEntryInfo(file->fd, "", &info)) return FailFromErrno();
  if (creation) *creation = info.creation;
  if (lastAccess) *lastAccess = info.lastAccess;
  if (lastWrite) *lastWrite = info.lastWrite;
  return TRUE;
}

// The creation time parameter is ignored: futimens can set only access and modification times.
extern "C" BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccess,
                            const FILETIME* lastWrite) {
  FileHandle* file = Lookup(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  auto toTimespec = [](const FILETIME* time) {
    // A null time means that this one stays unchanged.
    if (!time) return timespec{0, UTIME_OMIT};
    const int64_t ns = win::UnixNanosecondsFromFileTime(*time);
    int64_t seconds = ns / 1000000000;
    int64_t rest = ns % 1000000000;
    // Division rounds toward zero, but tv_nsec must not be negative. For -1500000000 ns, -1 s and
    // -500000000 ns become -2 s and 500000000 ns.
    if (rest < 0) {
      rest += 1000000000;
      --seconds;
    }
    return timespec{static_cast<time_t>(seconds), static_cast<long>(rest)};
  };
  timespec times[2] = {toTimespec(lastAccess), toTimespec(lastWrite)};
  return futimens(file->fd, times) == 0 ? TRUE : FailFromErrno();
}

extern "C" BOOL DeleteFile(LPCSTR fileName) {
  if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = win::NativePath(fileName);
  struct stat info {};
  // lstat looks at a link itself, which is also what unlink removes. A handle opened through the
  // link carries the target's inode and so doesn't block deleting the link.
  if (lstat(path.c_str(), &info) != 0) return FailFromErrno();
  if (S_ISDIR(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  auto& files = Files();
  // Held until after unlink, so no CreateFile in this process can register a handle between the
  // check and the removal.
  std::lock_guard lock(files.mutex);
  for (const FileHandle* open : files.live)
    if (open->device == info.st_dev && open->inode == info.st_ino && !(open->share & FILE_SHARE_DELETE))
      return Fail(ERROR_SHARING_VIOLATION);
  return unlink(path.c_str()) == 0 ? TRUE : FailFromErrno();
}

extern "C" DWORD GetFileAttributes(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  win::detail::EntryInfo info;
  if (!win::detail::ReadEntryInfo(AT_FDCWD, win::NativePath(fileName).c_str(), &info)) {
    FailFromErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  return info.attributes;
}
