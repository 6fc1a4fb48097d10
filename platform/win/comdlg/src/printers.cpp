// Printers from win.ini and their DEVMODE and DEVNAMES blocks.
#include "printers.h"

#include <strings.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace wincomdlg {
namespace {

// Reads win.ini through Profile, splits its comma-separated entries with SplitCommas and Trim, and
// converts printer data to and from global memory blocks. The Load functions copy out of a
// caller's block within the limit of GlobalSize and unlock it again. The Store functions hand
// their bytes to StoreBlock, which reuses, grows or allocates the block. Handles stay with the
// caller; nothing here frees them.
std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Even empty text gives one part, so callers may read parts[0] without a size check. Empty parts
// are kept: "a,,b" gives three, the middle one empty.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

std::string Profile(LPCSTR section, LPCSTR key) {
  for (DWORD size = 1024;; size *= 4) {
    std::string buffer(size, '\0');
    const DWORD n = GetProfileString(section, key, "", buffer.data(), size);
    // GetProfileString returns size - 1 for a cut value and size - 2 for a cut key list, so both
    // fail the first test and the loop retries with four times the room. At size 1024 a result of
    // 1021 is accepted and 1022 is retried.
    if (n + 2 < size || size > (1u << 24)) {
      buffer.resize(key ? n : n + 1);
      return buffer;
    }
  }
}

// Copies `value` into a moveable block that *block names or that is made.
bool StoreBlock(HGLOBAL* block, const void* value, size_t size) {
  HGLOBAL target = *block;
  // A block that is already large enough keeps its size. GlobalReAlloc may return another handle,
  // so the caller's variable is updated after the copy.
  if (target && GlobalSize(target) < size && !(target = GlobalReAlloc(target, size, GMEM_MOVEABLE)))
    return false;
  if (!target) target = GlobalAlloc(GHND, size);
  if (!target) return false;
  void* data = GlobalLock(target);
  if (!data) return false;
  memcpy(data, value, size);
  GlobalUnlock(target);
  *block = target;
  return true;
}

}  // namespace

std::vector<Printer> InstalledPrinters() {
  std::vector<Printer> printers;
  const std::string keys = Profile("devices", nullptr);
  // The key list is a run of NUL-terminated names ended by an empty one; strlen + 1 steps to the
  // next.
  for (const char* key = keys.c_str(); *key; key += strlen(key) + 1) {
    const std::vector<std::string> parts = SplitCommas(Profile("devices", key));
    if (parts.size() < 2 || parts[0].empty()) continue;
    printers.push_back({key, parts[0], parts[1]});
  }
  return printers;
}

std::optional<Printer> DefaultPrinter() {
  const std::vector<std::string> parts = SplitCommas(Profile("windows", "device"));
  if (parts.size() < 3 || parts[0].empty() || parts[1].empty()) return std::nullopt;
  return Printer{parts[0], parts[1], parts[2]};
}

const std::vector<PaperSize>& PaperSizes() {
  static const std::vector<PaperSize> sizes = {{DMPAPER_LETTER, "Letter"},
                                               {DMPAPER_LEGAL, "Legal"},
                                               {DMPAPER_A3, "A3"},
                                               {DMPAPER_A4, "A4"},
                                               {DMPAPER_A5, "A5"}};
  return sizes;
}

DEVMODE DefaultDevMode(const Printer& printer) {
  DEVMODE mode{};
  // mode is zeroed, so copying at most one byte less than the field leaves the name terminated.
  const size_t n = std::min(printer.name.size(), sizeof mode.dmDeviceName - 1);
  memcpy(mode.dmDeviceName, printer.name.data(), n);
  mode.dmSpecVersion = DM_SPECVERSION;
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  mode.dmOrientation = DMORIENT_PORTRAIT;
  mode.dmPaperSize = DMPAPER_A4;
  char paper[32];
  GetProfileString(printer.name.c_str(), "Paper", "A4", paper, sizeof paper);
  for (const PaperSize& size : PaperSizes())
    if (strcasecmp(size.name, paper) == 0) mode.dmPaperSize = size.code;
  mode.dmCopies = 1;
  return mode;
}

bool LoadDevMode(HGLOBAL block, DEVMODE* mode) {
  // The block must reach past dmFields, so that dmSize, which lies before it, can be read.
  if (!block || GlobalSize(block) < offsetof(DEVMODE, dmFields) + sizeof(DWORD)) return false;
  const auto* data = static_cast<const DEVMODE*>(GlobalLock(block));
  if (!data) return false;
  *mode = DEVMODE{};
  // The smallest of the three sizes is copied, which stays inside both block and structure; fields
  // that a shorter DEVMODE lacks stay zero.
  memcpy(mode, data, std::min<size_t>({GlobalSize(block), sizeof *mode, data->dmSize}));
  GlobalUnlock(block);
  mode->dmDeviceName[sizeof mode->dmDeviceName - 1] = 0;
  mode->dmSize = sizeof *mode;
  return true;
}

bool StoreDevMode(HGLOBAL* block, const DEVMODE& mode) { return StoreBlock(block, &mode, sizeof mode); }

bool LoadDevNames(HGLOBAL block, Printer* printer) {
  const size_t size = block ? GlobalSize(block) : 0;
  if (size <= sizeof(DEVNAMES)) return false;
  const auto* data = static_cast<const char*>(GlobalLock(block));
  if (!data) return false;
  DEVNAMES names;
  memcpy(&names, data, sizeof names);
  auto text = [&](WORD offset) {
    // An offset inside the header or past the end yields an empty string; below, strnlen stops at
    // the block's end when no terminator is found.
    if (offset < sizeof(DEVNAMES) || offset >= size) return std::string();
    return std::string(data + offset, strnlen(data + offset, size - offset));
  };
  printer->driver = text(names.wDriverOffset);
  printer->name = text(names.wDeviceOffset);
  printer->port = text(names.wOutputOffset);
  GlobalUnlock(block);
  return !printer->name.empty();
}

bool StoreDevNames(HGLOBAL* block, const Printer& printer, bool isDefault) {
  std::string bytes(sizeof(DEVNAMES), '\0');
  DEVNAMES names{};
  // Offsets count from the start of the block. After the 8-byte header, driver "PS" starts at 8,
  // device "Laser" at 11 and port "LPT1:" at 17, for 23 bytes in all.
  names.wDriverOffset = static_cast<WORD>(bytes.size());
  bytes += printer.driver + '\0';
  names.wDeviceOffset = static_cast<WORD>(bytes.size());
  bytes += printer.name + '\0';
  names.wOutputOffset = static_cast<WORD>(bytes.size());
  bytes += printer.port + '\0';
  names.wDefault = isDefault ? DN_DEFAULTPRN : 0;
  // Offsets are WORDs; this limit ensures that none of the casts above has wrapped.
  if (bytes.size() > 0xFFFF) return false;
  memcpy(bytes.data(), &names, sizeof names);
  return StoreBlock(block, bytes.data(), bytes.size());
}

}  // namespace wincomdlg
