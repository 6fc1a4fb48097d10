// What the client-library pages know of a library file: the table of known
// client libraries, the file's status, its version texts and the texts the
// pages show of it. Files are read as data; nothing is loaded.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace srvsetup {

enum LibKind { kClientLibrary = 1, kNetworkLibrary = 2 };

// A known file: its name (a stem that any version suffix may follow), its
// kind and the sizes at which a version text is stored at an offset.
struct KnownLib {
  struct Size {
    int64_t bytes;
    int64_t offset;
  };
  std::string name;  // at most 13 characters
  LibKind kind;
  std::vector<Size> sizes;  // at most 20
};
using KnownLibTable = std::vector<KnownLib>;

// The known files, sorted by name with letter case ignored.
KnownLibTable BuildKnownLibTable();
// The index of the entry naming `fileName` (the name itself or the name
// followed by a "." suffix, case ignored), -1 without one.
int FindKnownLib(const KnownLibTable& table, const char* fileName);

// Reads up to size-1 bytes of `path` at `offset` into `buffer` and ends them
// with a zero; an unreadable file gives an empty text.
void ReadFileTextAt(const char* path, char* buffer, int size, int64_t offset);
// The company name of the file's version resource; shared objects carry
// none, so it is empty.
std::string GetCompanyName(const char* path);
// "Microsoft version a.b.c.d" from the file's version resource; empty, as
// shared objects carry none.
std::string FormatMicrosoftVersion(const char* path);
// The version that the real file name (links followed) carries after
// ".so." ("4.0.0" for libct.so.4.0.0); empty without one.
std::string VersionOfFileName(const char* path);
// A time as the pages show it: "%m/%Y/%d %H:%M:%S", local time.
std::string FormatFileDate(time_t when);
// `path` shortened to its first three characters, "..." and its tail of
// `fit` characters, cut at the first "/" of that tail (the whole tail
// without one); unchanged when it fits.
std::string ShortenPath(const std::string& path, size_t fit);

// A library file as the pages examine it.
class CLibFileInfo {
 public:
  CLibFileInfo(const char* path, const KnownLibTable* table);
  virtual ~CLibFileInfo();

  // Fills the object from the file; `clientFlag` asks the client layer for
  // the version of the library in use.
  void Examine(bool clientFlag);
  virtual void MakeVersionString(bool clientFlag) = 0;

  const std::string& path() const { return path_; }
  const std::string& fileName() const { return fileName_; }
  bool notLoaded() const { return notLoaded_; }
  bool vendor() const { return vendor_; }
  const std::string& embeddedVersion() const { return embeddedVersion_; }
  const std::string& versionString() const { return versionString_; }
  int64_t size() const { return size_; }
  time_t accessTime() const { return accessTime_; }
  time_t modificationTime() const { return modificationTime_; }
  time_t creationTime() const { return creationTime_; }
  mode_t attributes() const { return attributes_; }
  const std::string& fullName() const { return fullName_; }

 protected:
  std::string versionString_;

 private:
  const KnownLibTable* table_;
  std::string path_, fileName_, fullName_, embeddedVersion_;
  bool notLoaded_ = true;
  bool vendor_ = true;
  int64_t size_ = 0;
  time_t accessTime_ = 0, modificationTime_ = 0, creationTime_ = 0;
  mode_t attributes_ = 0;
};

// A client library: with the flag, the version text of the library in use.
class CDbLibFileInfo : public CLibFileInfo {
 public:
  using CLibFileInfo::CLibFileInfo;
  void MakeVersionString(bool clientFlag) override;
};

// A network library.
class CNetLibFileInfo : public CLibFileInfo {
 public:
  using CLibFileInfo::CLibFileInfo;
  void MakeVersionString(bool clientFlag) override;
};

// The client library's version text and the path of its module, through
// the client layer; false when it cannot tell.
bool ClientLibraryInUse(std::string* version, std::string* modulePath);

}  // namespace srvsetup
