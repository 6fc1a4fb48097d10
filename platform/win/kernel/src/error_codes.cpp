// Windows error codes for errno values.
#include <win/error_codes.h>

#include <cerrno>

namespace win {

// Callers must pass errno before another call can change it. Codes that several errno values share
// can't be mapped back.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return NO_ERROR;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    // A directory counts as access denied, the same code that CreateFile and DeleteFile set when
    // they find one themselves.
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY:
      return ERROR_BUSY;
    // flock with LOCK_NB reports this when another open holds a conflicting lock, hence a sharing
    // violation.
    case EWOULDBLOCK:
      return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EIO:
      return ERROR_IO_DEVICE;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    // Anything not listed still yields an error code, never NO_ERROR.
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace win
