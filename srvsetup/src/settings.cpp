// Settings files read through the profile functions after a check of the
// file's bytes and mode.
#include "settings.h"

#include <sys/stat.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace srvsetup {
namespace {

// Reads and writes single profile keys, but classifies the file by its type and bytes first, so
// the profile functions are called only for a missing or plain text file. A missing file silently
// gives the default on reading and is accepted for writing; a damaged one gives the default with a
// message and refuses the write. Each call inspects the file anew, so no state is kept between
// calls.
enum class FileState { Missing, Usable, Damaged };

// Text files only: no NUL or other control byte than tab, CR, LF and EOF.
FileState Inspect(const std::string& path) {
  struct stat info {};
  // Only ENOENT means missing. Another failure, such as a denied directory, counts as damaged, so
  // WriteSetting leaves the file alone.
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? FileState::Missing : FileState::Damaged;
  if (!S_ISREG(info.st_mode)) return FileState::Damaged;
  std::ifstream file(path, std::ios::binary);
  if (!file) return FileState::Damaged;
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return FileState::Damaged;
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20; the cast
    // keeps accented text usable.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n' && byte != 0x1A)
      return FileState::Damaged;
  }
  return FileState::Usable;
}

std::string DamagedMessage(const std::string& path, const char* key) {
  return "The settings file " + path + " cannot be read (key \"" + key + "\"); the default value is used.";
}

}  // namespace

std::string SettingsPath(const char* fileName) {
  char directory[MAX_PATH] = {};
  GetWindowsDirectory(directory, sizeof directory);
  return std::string(directory) + "/" + fileName;
}

SettingRead ReadSetting(const char* fileName, const char* section, const char* key, const char* fallback,
                        size_t maxLength, bool secret) {
  SettingRead read;
  read.value = fallback;
  const std::string path = SettingsPath(fileName);
  switch (Inspect(path)) {
    case FileState::Missing:
      return read;
    case FileState::Damaged:
      read.problem = DamagedMessage(path, key);
      return read;
    case FileState::Usable:
      break;
  }
  std::vector<char> buffer(maxLength + 1, '\0');
  // Inspect rejects byte 0x01, so a usable file cannot contain this marker, and an empty value
  // stays distinct from an absent key.
  const char* absent = "\x01";
  GetPrivateProfileString(section, key, absent, buffer.data(), static_cast<DWORD>(buffer.size()),
                          path.c_str());
  if (std::string(buffer.data()) == absent) return read;
  if (secret) {
    struct stat info {};
    // Tests the group and other bits: 0640 & 077 is 040 and is refused, 0600 gives 0 and passes.
    // On refusal the value stays at the fallback.
    if (stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      read.problem = "The settings file " + path + " holds a password but has mode " + mode +
                     ": others may read it. Make it mode 0600.";
      read.refused = true;
      return read;
    }
  }
  read.value = buffer.data();
  return read;
}

bool WriteSetting(const char* fileName, const char* section, const char* key, const char* value,
                  std::string* problem) {
  const std::string path = SettingsPath(fileName);
  if (Inspect(path) == FileState::Damaged || !WritePrivateProfileString(section, key, value, path.c_str())) {
    if (problem) *problem = "The settings file " + path + " cannot be written (key \"" + key + "\").";
    return false;
  }
  return true;
}

}  // namespace srvsetup
