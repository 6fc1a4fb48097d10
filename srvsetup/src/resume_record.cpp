// The resume record's bytes and its file.
#include "resume_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "messages_window.h"

namespace srvsetup {
namespace {

// Turns the record of an install run into a fixed byte layout and back, and keeps those bytes in
// one file. Saving makes the folders, encodes and writes; asking for a server and loading share
// ReadRecordFile and DecodeResumeRecord, so both accept the same files. Opening goes through
// OpenOwnFile for reading and writing alike. Failures to open or write end as a line in the
// messages window, if there is one. The layout holds 21 values of 4 bytes after the name, so
// server SRV gives 4 + 3 + 84 = 91 bytes.
constexpr size_t kValueCount = 7 + kPendingSteps;
// The longest file worth reading: a name of the longest length a record
// may hold and the values.
constexpr size_t kReadLimit = 4 + 4096 + kValueCount * 4;

// Fixes the order of the values in the file for both encoding and decoding; reordering it would
// make existing files read wrongly. Index 6 is refTypPresent and index 9 is pending[2].
int32_t* Values(ResumeRecord& record, size_t index) {
  int32_t* fixed[] = {&record.repositoryInstalled, &record.highIds,       &record.repositoryChoice,
                      &record.bookshopChoice,      &record.querionChoice, &record.stavemarkChoice,
                      &record.refTypPresent};
  return index < 7 ? fixed[index] : &record.pending[index - 7];
}

void PutInt(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t GetInt(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

void Line(const std::string& text) {
  if (CMessagesWnd* window = MessagesWindow()) window->AddLine(text.c_str());
}

void SystemTextLine(const std::string& path, int error) { Line(path + ": " + std::strerror(error)); }

std::string DataDirectory() {
  if (const char* home = std::getenv("CORVANT_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/corvant";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/corvant";
}

// Makes each missing folder of `path` with mode 0700.
bool MakeFolders(const std::string& path, int* error) {
  // Starting at 1 skips the leading slash: /a/b is made as /a and then, with no slash left, as the
  // whole path. A folder that already exists is no error.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string folder = path.substr(0, at);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = errno;
      return false;
    }
    if (at == std::string::npos) return true;
  }
}

// Opens install.log without following a link and only when it is a regular
// file of this user; -1 with the error otherwise.
int OpenOwnFile(const std::string& path, int flags, int* error) {
  const int file = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    *error = errno;
    return -1;
  }
  struct stat info {};
  // The open descriptor is checked, not the path, so the file tested is the one later read or
  // written.
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    *error = EPERM;
    ::close(file);
    return -1;
  }
  return file;
}

// The file's bytes; false with the error when it cannot be read.
bool ReadRecordFile(std::string* bytes, int* error) {
  const int file = OpenOwnFile(ResumeRecordPath(), O_RDONLY, error);
  if (file < 0) return false;
  bytes->assign(kReadLimit + 1, '\0');
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t n = ::read(file, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(file);
  bytes->resize(got);
  return true;
}

void DamagedLine() { Line("The resume record " + ResumeRecordPath() + " is damaged and is not used."); }

}  // namespace

std::string ResumeRecordPath() { return DataDirectory() + "/install.log"; }

std::string EncodeResumeRecord(const ResumeRecord& record) {
  std::string bytes;
  PutInt(bytes, static_cast<uint32_t>(record.server.size()));
  bytes += record.server;
  ResumeRecord copy = record;
  for (size_t i = 0; i < kValueCount; ++i) PutInt(bytes, static_cast<uint32_t>(*Values(copy, i)));
  return bytes;
}

bool DecodeResumeRecord(std::string_view bytes, ResumeRecord* record) {
  if (bytes.size() < 4) return false;
  const uint32_t length = GetInt(bytes, 0);
  // The first test keeps the subtraction in the second from wrapping below zero. In the 91-byte
  // example 3 is at most 87, and 87 - 3 is the required 84.
  if (length > bytes.size() - 4 || bytes.size() - 4 - length != kValueCount * 4) return false;
  // Filled apart and moved over at the end, so a refused record leaves the caller's as it was.
  ResumeRecord read;
  read.server.assign(bytes.substr(4, length));
  for (size_t i = 0; i < kValueCount; ++i) {
    const uint32_t value = GetInt(bytes, 4 + length + i * 4);
    if (value > 1) return false;
    *Values(read, i) = static_cast<int32_t>(value);
  }
  *record = std::move(read);
  return true;
}

bool SaveResumeRecord(const ResumeRecord& record) {
  const std::string path = ResumeRecordPath();
  int error = 0;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder, &error)) {
    SystemTextLine(folder, error);
    return false;
  }
  const int file = OpenOwnFile(path, O_WRONLY | O_CREAT, &error);
  if (file < 0) {
    SystemTextLine(path, error);
    return false;
  }
  const std::string bytes = EncodeResumeRecord(record);
  // Emptied only here, after OpenOwnFile has accepted the file; the mode given to open counts just
  // for a new file, so an existing one is set to 0600 too.
  bool written = ::fchmod(file, 0600) == 0 && ::ftruncate(file, 0) == 0;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  written = written && ::fsync(file) == 0;
  // Taken before close, which may change errno.
  if (!written) error = errno;
  ::close(file);
  if (!written) SystemTextLine(path, error);
  return written;
}

bool IsResumeForServer(const char* server) {
  std::string bytes;
  int error = 0;
  if (!ReadRecordFile(&bytes, &error)) {
    // A missing file just means that there is nothing to resume and stays silent, unlike in
    // LoadResumeRecord.
    if (error != ENOENT) SystemTextLine(ResumeRecordPath(), error);
    return false;
  }
  ResumeRecord record;
  if (!DecodeResumeRecord(bytes, &record)) {
    DamagedLine();
    return false;
  }
  // A name over 254 bytes becomes empty here and so matches only an empty server name.
  const std::string name = record.server.size() > kResumeServerLimit ? std::string() : record.server;
  return server && name == server;
}

bool LoadResumeRecord(ResumeRecord* record) {
  std::string bytes;
  int error = 0;
  const bool read = ReadRecordFile(&bytes, &error);
  if (read && DecodeResumeRecord(bytes, record)) return true;
  if (read)
    DamagedLine();
  else
    SystemTextLine(ResumeRecordPath(), error);
  *record = ResumeRecord();
  return false;
}

void DeleteResumeRecord() { ::unlink(ResumeRecordPath().c_str()); }

}  // namespace srvsetup
