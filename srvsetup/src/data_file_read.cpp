// Data files are found as the program finds them at start and read with
// their size checked before a byte is kept.
#include "data_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data_file_formats.h"
#include "data_files.h"
#include "install_state.h"
#include "messages_window.h"
#include "scramble.h"

namespace srvsetup {
namespace {

// Loads a data file and descrambles it in place. FindDataFile gives the path, and ReadBytes reads
// up to the limit and one byte more, which shows whether the file is longer. ReadDataFile refuses
// such a file, while ReadDataFileStart wants only the beginning and cuts it off. A missing file
// shows a box in both.
void SystemTextLine(const std::string& path, int error) {
  if (CMessagesWnd* window = MessagesWindow()) window->AddLine((path + ": " + std::strerror(error)).c_str());
}

// Reads at most `limit` + 1 bytes, so that a longer file is noticed.
bool ReadBytes(const std::string& path, size_t limit, std::string* bytes, int* error) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    *error = errno;
    return false;
  }
  bytes->assign(limit + 1, '\0');
  size_t got = 0;
  // One read may return fewer bytes than asked for, so reading goes on until the buffer is full or
  // the file ends; an interrupted call is simply repeated.
  while (got < bytes->size()) {
    const ssize_t n = ::read(file, bytes->data() + got, bytes->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      ::close(file);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(file);
  // Drops the zero bytes that were never filled.
  bytes->resize(got);
  return true;
}

void ReportMissingFile(const char* name) {
  char message[300];
  std::snprintf(message, sizeof message, "Error: file '%s' not found !", name);
  ShowEngineError(message);
}

}  // namespace

void ReportFormatError() {
  ShowEngineError("File format error");
  TheInstallState().error = true;
}

bool ReadDataFile(const char* name, bool run, std::string* text) {
  const std::string path = FindDataFile(name);
  if (path.empty()) {
    ReportMissingFile(name);
    if (run) TheInstallState().error = true;
    return false;
  }
  int error = 0;
  if (!ReadBytes(path, kDataFileLimit, text, &error)) {
    SystemTextLine(path, error);
    if (run) TheInstallState().error = true;
    return false;
  }
  // True only when the extra byte arrived: 65,535 bytes pass, 65,536 do not. The text is emptied
  // so that no scrambled bytes reach the caller.
  if (text->size() > kDataFileLimit) {
    text->clear();
    ShowEngineError("File format error");
    if (run) TheInstallState().error = true;
    return false;
  }
  Descramble(text->data(), text->size());
  return true;
}

bool ReadDataFileStart(const char* name, size_t size, std::string* text) {
  const std::string path = FindDataFile(name);
  if (path.empty()) {
    ReportMissingFile(name);
    return false;
  }
  int error = 0;
  // A read error shows nothing here; ReadProcSetCount turns the false into a count of 0.
  if (!ReadBytes(path, size, text, &error)) return false;
  if (text->size() > size) text->resize(size);
  Descramble(text->data(), text->size());
  return true;
}

}  // namespace srvsetup
