// Profile (INI) files with the Windows profile semantics: case-insensitive
// section and key names, values trimmed and unquoted, every other line of
// the file kept as it was when one key is written.
#include <win/kernel.h>

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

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

std::string PathOf(LPCSTR fileName) {
  std::string name = fileName ? fileName : "win.ini";
  if (name.find('/') != std::string::npos) return name;
  return std::string(win::WindowsDirectory()) + "/" + name;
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

std::vector<Line> ReadLines(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream in(path, std::ios::binary);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line;
    line.raw = raw;
    std::string text = Trim(raw);
    if (!text.empty() && text[0] == '[') {
      auto close = text.find(']');
      line.isHeader = true;
      line.section = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!text.empty() && text[0] != ';') {
      auto equals = text.find('=');
      if (equals != std::string::npos) {
        line.isKey = true;
        line.key = Trim(text.substr(0, equals));
        line.value = Trim(text.substr(equals + 1));
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool WriteLines(const std::string& path, const std::vector<Line>& lines) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (auto& line : lines) out << line.raw << "\r\n";
    if (!out.flush()) return false;
  }
  return rename(temp.c_str(), path.c_str()) == 0;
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
// zero; a list that does not fit is cut and returns size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  DWORD used = 0;
  for (auto& name : names) {
    if (used + name.size() + 2 > size) {
      size_t room = size - 2 - used;
      memcpy(buffer + used, name.data(), room);
      buffer[size - 2] = 0;
      buffer[size - 1] = 0;
      return size - 2;
    }
    memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += static_cast<DWORD>(name.size() + 1);
  }
  buffer[used] = 0;
  if (names.empty() && size >= 2) buffer[1] = 0;
  return used;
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
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(ProfileMutex());
  std::string path = PathOf(fileName);
  auto lines = ReadLines(path);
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
  if (!WriteLines(path, out)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

extern "C" UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  char text[64];
  if (GetPrivateProfileString(section, key, "", text, sizeof text, fileName) == 0)
    return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(strtol(text, nullptr, 10));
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
