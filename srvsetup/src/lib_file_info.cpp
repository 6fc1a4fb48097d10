// Library files examined as data: the known-file table, file status,
// version texts, dates and shortened paths.
#include "lib_file_info.h"

#include <strings.h>
#include <sys/stat.h>
#include <win/kernel.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "sql_calls.h"

namespace srvsetup {
namespace {

// Describes library files without loading them. Examine is the centre: it reads the file's status,
// looks the name up in the known-file table, finds a version text and then calls the derived
// class's MakeVersionString. Only CDbLibFileInfo with the client flag set goes beyond the file and
// asks the client layer, through ClientLibraryInUse. The getters hold useful values only after
// Examine has run.
constexpr size_t kKnownLibLimit = 35;
constexpr int kVersionTextSize = 255;

bool NameLess(const KnownLib& a, const KnownLib& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; }

std::string RealPath(const char* path) {
  char resolved[PATH_MAX] = {};
  // A path that can't be resolved comes back as given, so callers have a name to work with either
  // way.
  return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

}  // namespace

// Both entries have an empty size list, so with this table Examine finds no stored text and takes
// the version from the file name.
KnownLibTable BuildKnownLibTable() {
  KnownLibTable table = {
      {"libct.so", kClientLibrary, {}},
      {"libsybdb.so", kClientLibrary, {}},
  };
  if (table.size() > kKnownLibLimit) table.resize(kKnownLibLimit);
  std::sort(table.begin(), table.end(), NameLess);
  return table;
}

int FindKnownLib(const KnownLibTable& table, const char* fileName) {
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string& name = table[i].name;
    // The second test reads just past the matched stem, which is within the string because the
    // stem matched in full. "libct.so.4" matches through its ".", while "libct.so4" does not.
    if (strncasecmp(fileName, name.c_str(), name.size()) == 0 &&
        (fileName[name.size()] == '\0' || fileName[name.size()] == '.'))
      return static_cast<int>(i);
  }
  return -1;
}

void ReadFileTextAt(const char* path, char* buffer, int size, int64_t offset) {
  if (size <= 0) return;
  // Set before the file is opened, so that the early return below also leaves an empty text.
  buffer[0] = '\0';
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return;
  size_t read = 0;
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0)
    read = std::fread(buffer, 1, static_cast<size_t>(size - 1), file);
  buffer[read] = '\0';
  std::fclose(file);
}

std::string GetCompanyName(const char*) { return {}; }

std::string FormatMicrosoftVersion(const char*) { return {}; }

std::string VersionOfFileName(const char* path) {
  const std::string real = RealPath(path);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const std::string name = real.substr(real.rfind('/') + 1);
  const size_t at = name.find(".so.");
  return at == std::string::npos ? std::string() : name.substr(at + 4);
}

std::string FormatFileDate(time_t when) {
  std::tm local{};
  char text[64] = {};
  if (!localtime_r(&when, &local)) return {};
  std::strftime(text, sizeof text, "%m/%Y/%d %H:%M:%S", &local);
  return text;
}

std::string ShortenPath(const std::string& path, size_t fit) {
  if (path.size() <= fit) return path;
  // With "/usr/lib/x86/libct.so" (21 characters) and a fit of 10, the tail starts at 11, the next
  // slash is at 12, and the result is "/us.../libct.so".
  const size_t tail = path.size() - fit;
  const size_t slash = path.find('/', tail);
  return path.substr(0, 3) + "..." + path.substr(slash == std::string::npos ? tail : slash);
}

// A null path becomes an empty one. The table is not copied, so it must outlive this object; null
// means no lookup.
CLibFileInfo::CLibFileInfo(const char* path, const KnownLibTable* table)
    : table_(table), path_(path ? path : "") {}

CLibFileInfo::~CLibFileInfo() = default;

void CLibFileInfo::Examine(bool clientFlag) {
  // A name without a slash is not looked for on disk. The message becomes part of path_, and the
  // other fields keep their initial values.
  if (path_.find('/') == std::string::npos) {
    path_ += "  DLL could not be load";
    notLoaded_ = true;
    return;
  }
  fileName_ = path_.substr(path_.rfind('/') + 1);
  struct stat status {};
  // If this fails, the size, times and mode stay as they were, zero on a fresh object.
  if (stat(path_.c_str(), &status) == 0) {
    size_ = status.st_size;
    accessTime_ = status.st_atime;
    modificationTime_ = status.st_mtime;
    creationTime_ = status.st_ctime;
    attributes_ = status.st_mode;
  }
  fullName_ = RealPath(path_.c_str());
  embeddedVersion_.clear();
  const int known = table_ ? FindKnownLib(*table_, fileName_.c_str()) : -1;
  if (known >= 0)
    for (const KnownLib::Size& entry : (*table_)[static_cast<size_t>(known)].sizes)
      if (entry.bytes == size_) {
        char text[kVersionTextSize] = {};
        ReadFileTextAt(path_.c_str(), text, sizeof text, entry.offset);
        embeddedVersion_ = text;
        break;
      }
  // Shared objects carry their version in their real name.
  if (embeddedVersion_.empty()) embeddedVersion_ = VersionOfFileName(path_.c_str());
  // Must be set before MakeVersionString, whose overrides read vendor(). The company name is empty
  // here, so this comes out true.
  vendor_ = GetCompanyName(path_.c_str()).find("Microsoft") == std::string::npos;
  MakeVersionString(clientFlag);
  notLoaded_ = false;
}

void CDbLibFileInfo::MakeVersionString(bool clientFlag) {
  versionString_.clear();
  if (clientFlag) {
    std::string version, module;
    if (ClientLibraryInUse(&version, &module)) versionString_ = version;
  } else if (!vendor()) {
    versionString_ = FormatMicrosoftVersion(path().c_str());
  }
}

void CNetLibFileInfo::MakeVersionString(bool) {
  versionString_ = vendor() ? std::string() : FormatMicrosoftVersion(path().c_str());
}

bool ClientLibraryInUse(std::string* version, std::string* modulePath) {
  char text[DBTEXT_SIZE] = {};
  HMODULE module = nullptr;
  // On failure both outputs are left untouched. On success either pointer may be null, and a
  // missing module handle gives an empty path.
  if (!Sql().getOpenClientType(text, &module, sizeof text, 0)) return false;
  if (version) *version = text;
  if (modulePath) {
    char path[256] = {};
    if (module) GetModuleFileName(module, path, sizeof path);
    *modulePath = path;
  }
  return true;
}

}  // namespace srvsetup
