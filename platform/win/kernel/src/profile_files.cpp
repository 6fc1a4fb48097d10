// Profile (INI) files with the Windows profile semantics: case-insensitive
// section and key names, values trimmed and unquoted, every other line of
// the file kept as it was when one key is written. A write holds a lock
// that other processes honour and replaces the file in one rename.
#include <strings.h>
#include <unistd.h>
#include <win/file_links.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "file_lock.h"

namespace {

std::mutex& ProfileMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A bare name is the Windows directory's file of that name without regard
// to case ("QV.ini" finds "qv.ini"); a new file gets the name as given.
std::string PathOf(LPCSTR fileName) {
  std::string name = win::NativePath(fileName ? fileName : "win.ini");
  if (name.find('/') != std::string::npos) return name;
  const std::string existing = win::FindNameIgnoringCase(win::WindowsDirectory(), name);
  return std::string(win::WindowsDirectory()) + "/" + (existing.empty() ? name : existing);
}

// A parsed line: a section header, a key line, or anything else.
struct Line {
  std::string raw;
  std::string section;  // set for headers
  std::string key;      // set for key lines
  std::string value;
  bool isHeader = false;
  bool isKey = false;
};

std::vector<Line> ParseLines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line;
    line.raw = raw;
    std::string trimmed = Trim(raw);
    if (!trimmed.empty() && trimmed[0] == '[') {
      auto close = trimmed.find(']');
      line.isHeader = true;
      line.section = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!trimmed.empty() && trimmed[0] != ';') {
      auto equals = trimmed.find('=');
      if (equals != std::string::npos) {
        line.isKey = true;
        line.key = Trim(trimmed.substr(0, equals));
        line.value = Trim(trimmed.substr(equals + 1));
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<Line> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return ParseLines(all.str());
}

std::string JoinLines(const std::vector<Line>& lines) {
  std::string text;
  for (auto& line : lines) text += line.raw + "\r\n";
  return text;
}

bool HasLineBreak(const char* text) { return text && strpbrk(text, "\r\n") != nullptr; }

DWORD ErrorOf(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    default:
      return ERROR_WRITE_FAULT;
  }
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Copies `text` cut to the buffer; returns the characters copied.
DWORD CopyValue(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

// Copies a list of names, each ended by a zero and the list by a second
// zero; a list that does not fit is cut to size - 2 characters, ended by
// two zeros, and returns size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string list;
  for (auto& name : names) list.append(name.c_str(), name.size() + 1);
  if (list.size() + 1 <= size) {
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = 0;
    if (list.empty() && size >= 2) buffer[1] = 0;
    return static_cast<DWORD>(list.size());
  }
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

}  // namespace

extern "C" DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                         DWORD size, LPCSTR fileName) {
  std::lock_guard lock(ProfileMutex());
  auto lines = ReadLines(PathOf(fileName));
  if (!section) {
    std::vector<std::string> sections;
    for (auto& line : lines)
      if (line.isHeader) sections.push_back(line.section);
    return CopyList(sections, buffer, size);
  }
  bool inSection = false;
  std::vector<std::string> keys;
  for (auto& line : lines) {
    if (line.isHeader) {
      inSection = SameName(line.section, section);
      continue;
    }
    if (!inSection || !line.isKey) continue;
    if (!key) {
      keys.push_back(line.key);
    } else if (SameName(line.key, key)) {
      return CopyValue(Unquote(line.value), buffer, size);
    }
  }
  if (!key) return CopyList(keys, buffer, size);
  std::string fallback = defaultText ? defaultText : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  return CopyValue(fallback, buffer, size);
}

extern "C" BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  // A line break in a name or value would start lines of its own.
  if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(ProfileMutex());
  std::string path = win::FollowLinks(PathOf(fileName));
  win::detail::LockedFile file(path);
  std::string text;
  if (!file.ok() || !file.ReadAll(text)) {
    SetLastError(ErrorOf(file.ok() ? errno : file.error()));
    return FALSE;
  }
  auto lines = ParseLines(text);
  std::vector<Line> out;
  bool inSection = false, sectionFound = false, written = false;
  size_t insertAt = std::string::npos;  // after the section's last key line
  for (auto& line : lines) {
    if (line.isHeader) {
      if (inSection && insertAt == std::string::npos) insertAt = out.size();
      inSection = SameName(line.section, section);
      if (inSection) {
        sectionFound = true;
        if (!key) continue;  // the whole section goes
      }
      out.push_back(line);
      if (inSection) insertAt = out.size();
      continue;
    }
    if (inSection) {
      if (!key) continue;
      if (line.isKey && SameName(line.key, key)) {
        if (value && !written) {
          Line replaced = line;
          replaced.raw = line.key + "=" + value;
          replaced.value = value;
          out.push_back(replaced);
          written = true;
        }
        insertAt = out.size();
        continue;
      }
      out.push_back(line);
      if (line.isKey) insertAt = out.size();
      continue;
    }
    out.push_back(line);
  }
  if (key && value && !written) {
    Line added;
    added.raw = std::string(key) + "=" + value;
    added.isKey = true;
    if (!sectionFound) {
      Line header;
      header.raw = std::string("[") + section + "]";
      header.isHeader = true;
      out.push_back(header);
      out.push_back(added);
    } else {
      if (insertAt == std::string::npos || insertAt > out.size()) insertAt = out.size();
      out.insert(out.begin() + static_cast<long>(insertAt), added);
    }
  }
  if (file.created() && out.empty()) {
    unlink(path.c_str());
    return TRUE;
  }
  if (int failure = file.Replace(JoinLines(out))) {
    if (file.created()) unlink(path.c_str());
    SetLastError(ErrorOf(failure));
    return FALSE;
  }
  return TRUE;
}

extern "C" UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  char text[64];
  if (GetPrivateProfileString(section, key, "", text, sizeof text, fileName) == 0)
    return static_cast<UINT>(defaultValue);
  // A number beyond 32 bits gives the nearest 32-bit value, never a wrapped one.
  long long value = strtoll(text, nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<UINT>(static_cast<int32_t>(value));
}

extern "C" DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size) {
  return GetPrivateProfileString(section, key, defaultText, buffer, size, "win.ini");
}

extern "C" BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "win.ini");
}

extern "C" UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, "win.ini");
}
