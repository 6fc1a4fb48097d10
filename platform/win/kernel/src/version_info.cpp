// GetFileVersionInfo and VerQueryValue over the bytes of a PE file: the
// version resource is found through the resource directory and read as it
// stands; its texts are turned into 8-bit texts in a second area of the
// caller's block when asked for.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <win/files.h>
#include <win/kernel.h>
#include <win/version_info.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr WORD kResourceTypeVersion = 16;
constexpr DWORD kFixedInfoSignature = 0xFEEF04BD;
// Marks a block made by GetFileVersionInfo, after the resource.
constexpr DWORD kBlockSignature = 0x32584546;
// A directory's two 16-bit counts can claim up to 131070 entries; the scan stops here instead.
constexpr size_t kMaxEntries = 4096;

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
size_t Align4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

// Reads of a file at offsets, every one checked against the file's size.
class FileBytes {
 public:
  explicit FileBytes(int fd) : fd_(fd) {
    const off_t end = lseek(fd, 0, SEEK_END);
    // A failed seek counts as an empty file, so every later read fails.
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  bool Read(uint64_t offset, void* out, size_t count) const {
    // Compared by subtraction because offset + count could wrap. With size 100 and offset 90, a
    // count of 20 exceeds the 10 bytes left.
    if (offset > size_ || count > size_ - offset) return false;
    // pread takes its own offset and leaves the file position alone; a short read counts as a
    // failure.
    return pread(fd_, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }
  // PE numbers are stored low byte first and are put together byte by byte, whatever the host's
  // order or alignment. On failure the target is unchanged.
  bool Word(uint64_t offset, WORD* value) const {
    BYTE b[2];
    if (!Read(offset, b, 2)) return false;
    *value = static_cast<WORD>(b[0] | (b[1] << 8));
    return true;
  }
  bool Dword(uint64_t offset, DWORD* value) const {
    BYTE b[4];
    if (!Read(offset, b, 4)) return false;
    *value = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
             (static_cast<DWORD>(b[3]) << 24);
    return true;
  }

 private:
  // Borrowed: ReadVersionResource opens and closes it.
  int fd_;
  uint64_t size_ = 0;
};

struct Section {
  DWORD virtualAddress, virtualSize, rawSize, rawOffset;
};

// The PE file's sections and resource directory.
struct PeLayout {
  std::vector<Section> sections;
  DWORD resourceRva = 0;
  // Turns a memory address of the image into a file offset. With a section at 0x2000 stored at
  // 0x600, address 0x2010 gives 0x610. Only rawSize bytes count, since the rest of a section has
  // no bytes in the file.
  bool FileOffset(DWORD rva, uint64_t* offset) const {
    for (const Section& s : sections) {
      if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize) {
        *offset = static_cast<uint64_t>(s.rawOffset) + (rva - s.virtualAddress);
        return true;
      }
    }
    return false;
  }
};

DWORD ReadLayout(const FileBytes& file, PeLayout* layout) {
  WORD mz = 0, sections = 0, optionalSize = 0, magic = 0;
  DWORD peOffset = 0, signature = 0;
  if (!file.Word(0, &mz) || mz != 0x5A4D || !file.Dword(0x3C, &peOffset) ||
      !file.Dword(peOffset, &signature) || signature != 0x00004550 || !file.Word(peOffset + 6, &sections) ||
      !file.Word(peOffset + 20, &optionalSize) || !file.Word(peOffset + 24, &magic))
    return ERROR_BAD_FORMAT;
  // The optional header follows the 4-byte signature and the 20-byte file header.
  const uint64_t optional = peOffset + 24;
  // The directory count sits at 108 in a 64-bit image (0x20B) and at 92 in a 32-bit one (0x10B);
  // any other magic is refused.
  const uint64_t countAt = magic == 0x20B ? 108 : (magic == 0x10B ? 92 : 0);
  if (countAt == 0) return ERROR_BAD_FORMAT;
  DWORD directories = 0;
  if (!file.Dword(optional + countAt, &directories)) return ERROR_BAD_FORMAT;
  // Resources are directory 2 and each directory takes 8 bytes, so at least three must be declared
  // and lie inside the header: for a 32-bit image that means 92 + 4 + 24 = 120 bytes.
  if (directories <= 2 || countAt + 4 + 3 * 8 > optionalSize ||
      !file.Dword(optional + countAt + 4 + 2 * 8, &layout->resourceRva) || layout->resourceRva == 0)
    return ERROR_RESOURCE_DATA_NOT_FOUND;
  // Section headers of 40 bytes each begin right after the optional header, whose size is taken
  // from the file.
  const uint64_t table = optional + optionalSize;
  for (WORD i = 0; i < sections; ++i) {
    Section s{};
    const uint64_t at = table + 40ull * i;
    if (!file.Dword(at + 8, &s.virtualSize) || !file.Dword(at + 12, &s.virtualAddress) ||
        !file.Dword(at + 16, &s.rawSize) || !file.Dword(at + 20, &s.rawOffset))
      return ERROR_BAD_FORMAT;
    layout->sections.push_back(s);
  }
  return NO_ERROR;
}

// The offset (from the resource root) that the entry with `id` of the
// directory at `directory` points to; the first entry when `id` is 0.
bool FindEntry(const FileBytes& file, uint64_t root, DWORD directory, WORD id, DWORD* target) {
  WORD named = 0, numbered = 0;
  // A directory has a 16-byte header ending in the two counts, then 8-byte entries, the named ones
  // before the numbered ones.
  if (!file.Word(root + directory + 12, &named) || !file.Word(root + directory + 14, &numbered)) return false;
  const size_t count = static_cast<size_t>(named) + numbered;
  for (size_t i = 0; i < count && i < kMaxEntries; ++i) {
    DWORD name = 0, offset = 0;
    const uint64_t entry = root + directory + 16 + 8 * i;
    if (!file.Dword(entry, &name) || !file.Dword(entry + 4, &offset)) return false;
    // The top bit of the name field marks a text name, which a numeric id must not match.
    if (id == 0 || (!(name & 0x80000000u) && (name & 0xFFFF) == id)) {
      *target = offset;
      return true;
    }
  }
  return false;
}

// The version resource of the file, as its bytes stand.
DWORD ReadVersionResource(const char* fileName, std::vector<BYTE>* resource) {
  if (!fileName) return ERROR_INVALID_PARAMETER;
  const int fd = open(win::NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return win::ErrorFromErrno(errno);
  const FileBytes file(fd);
  PeLayout layout;
  DWORD error = ReadLayout(file, &layout);
  uint64_t root = 0;
  if (error == NO_ERROR && !layout.FileOffset(layout.resourceRva, &root))
    error = ERROR_RESOURCE_DATA_NOT_FOUND;
  DWORD byType = 0, byName = 0, byLanguage = 0;
  // The directory has three levels: type, name and language. The type must be the version type;
  // for the other two the first entry is taken. A set top bit means a further directory, so it
  // must be set on the first two levels and clear on the last, which points to the data entry.
  if (error == NO_ERROR &&
      (!FindEntry(file, root, 0, kResourceTypeVersion, &byType) || !(byType & 0x80000000u) ||
       !FindEntry(file, root, byType & 0x7FFFFFFFu, 0, &byName) || !(byName & 0x80000000u) ||
       !FindEntry(file, root, byName & 0x7FFFFFFFu, 0, &byLanguage) || (byLanguage & 0x80000000u)))
    error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  DWORD dataRva = 0, dataSize = 0;
  uint64_t dataOffset = 0;
  // The data entry holds an image address, not an offset from the root, and so needs the section
  // lookup again. The size must cover a 6-byte node header and fit the 16-bit length that the root
  // node carries.
  if (error == NO_ERROR &&
      (!file.Dword(root + byLanguage, &dataRva) || !file.Dword(root + byLanguage + 4, &dataSize) ||
       dataSize < 6 || dataSize > 0xFFFF || !layout.FileOffset(dataRva, &dataOffset)))
    error = ERROR_RESOURCE_DATA_NOT_FOUND;
  if (error == NO_ERROR) {
    resource->resize(dataSize);
    WORD length = 0;
    // The root node's own length wins over the directory's size: with 800 bytes declared and a
    // length of 786, 786 are kept. VerQueryValue relies on this, as it finds the signature from
    // that length alone.
    if (!file.Read(dataOffset, resource->data(), dataSize) || !file.Word(dataOffset, &length) || length < 6 ||
        length > dataSize)
      error = ERROR_RESOURCE_DATA_NOT_FOUND;
    else
      resource->resize(length);
  }
  close(fd);
  return error;
}

// One node of the version tree inside [begin, end) of the block.
struct Node {
  // All offsets count from the start of the block, not from the parent node.
  size_t offset = 0, length = 0;
  WORD valueLength = 0, type = 0;
  std::string key;  // 8-bit
  size_t valueOffset = 0, childrenOffset = 0;
};

// Does no range check; the caller must know that both bytes are there.
WORD WordAt(const BYTE* block, size_t offset) {
  return static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
}

// Reads three 16-bit header fields, a zero-ended 16-bit key, padding, the value, padding and then
// the children. Returns false if the node does not fit before end, and node may then be partly
// filled.
bool ParseNode(const BYTE* block, size_t offset, size_t end, Node* node) {
  if (offset + 6 > end) return false;
  node->offset = offset;
  node->length = WordAt(block, offset);
  node->valueLength = WordAt(block, offset + 2);
  node->type = WordAt(block, offset + 4);
  // The minimum of 6 also keeps a walk over siblings moving forward.
  if (node->length < 6 || offset + node->length > end) return false;
  const size_t nodeEnd = offset + node->length;
  size_t at = offset + 6;
  node->key.clear();
  for (;; at += 2) {
    if (at + 2 > nodeEnd) return false;
    const WORD c = WordAt(block, at);
    if (c == 0) break;
    node->key += c < 256 ? static_cast<char>(c) : '?';
  }
  // The key VS_VERSION_INFO has its zero at offset 36 in the root, so the value begins at 38
  // rounded up to 40.
  node->valueOffset = Align4(at + 2);
  // Text values (type 1) count 16-bit characters, others count bytes: a length of 10 means 20
  // bytes of text or 10 of binary data.
  const size_t valueBytes = node->type == 1 ? node->valueLength * 2u : node->valueLength;
  if (node->valueOffset + valueBytes > nodeEnd) {
    // A zero-length value may sit on the node's end.
    if (valueBytes != 0) return false;
    node->valueOffset = nodeEnd;
  }
  // May lie at or past the node's end, which means there are no children; callers compare it with
  // the end before reading.
  node->childrenOffset = Align4(node->valueOffset + valueBytes);
  return true;
}

}  // namespace

extern "C" DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<BYTE> resource;
  if (const DWORD error = ReadVersionResource(fileName, &resource); error != NO_ERROR) {
    SetLastError(error);
    return 0;
  }
  // Room for the padded resource, a 4-byte signature and an area for converted texts: a resource
  // of 786 bytes needs 788 + 4 + 786 = 1578.
  return static_cast<DWORD>(Align4(resource.size()) + 4 + resource.size());
}

extern "C" BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  std::vector<BYTE> resource;
  if (const DWORD error = ReadVersionResource(fileName, &resource); error != NO_ERROR) {
    SetLastError(error);
    return FALSE;
  }
  // Must stay the same sum as in GetFileVersionInfoSize, or a buffer of the size given there would
  // be refused.
  const size_t needed = Align4(resource.size()) + 4 + resource.size();
  if (!data || size < needed) {
    SetLastError(data ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* block = static_cast<BYTE*>(data);
  memset(block, 0, needed);
  memcpy(block, resource.data(), resource.size());
  // Placed where VerQueryValue looks for it, at the resource's length rounded up to 4.
  memcpy(block + Align4(resource.size()), &kBlockSignature, 4);
  return TRUE;
}

// Results point into the caller's block and live as long as it does. The block must have been
// filled by GetFileVersionInfo, because the signature is read at a place taken from the block's
// first word.
extern "C" BOOL VerQueryValue(LPCVOID data, LPCSTR subBlock, LPVOID* value, UINT* length) {
  if (!data || !subBlock || !value || !length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The const is cast away because text results are written into the block's second area.
  auto* block = static_cast<BYTE*>(const_cast<void*>(data));
  const size_t end = WordAt(block, 0);
  DWORD signature = 0;
  memcpy(&signature, block + Align4(end), 4);
  Node node;
  if (signature != kBlockSignature || !ParseNode(block, 0, end, &node)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // Walk the path's parts down the tree.
  std::string path = subBlock;
  for (size_t start = 0; start < path.size();) {
    size_t stop = path.find('\\', start);
    if (stop == std::string::npos) stop = path.size();
    const std::string part = path.substr(start, stop - start);
    start = stop + 1;
    // Empty parts are skipped, so "\" alone stays at the root and a leading backslash makes no
    // difference.
    if (part.empty()) continue;
    bool found = false;
    Node child;
    for (size_t at = node.childrenOffset; at < node.offset + node.length;
         at = Align4(child.offset + child.length)) {
      // A malformed child ends the search, and the part then counts as not found.
      if (!ParseNode(block, at, node.offset + node.length, &child)) break;
      if (strcasecmp(child.key.c_str(), part.c_str()) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    node = child;
  }
  // Only the root lies at offset 0, since every child comes after its parent's header; it stands
  // for the fixed file information.
  if (node.offset == 0) {
    VS_FIXEDFILEINFO fixed{};
    if (node.valueLength < sizeof fixed) return FALSE;
    // The signature is checked on a copy, while the caller gets the bytes in the block itself.
    memcpy(&fixed, block + node.valueOffset, sizeof fixed);
    if (fixed.dwSignature != kFixedInfoSignature) return FALSE;
    *value = block + node.valueOffset;
    *length = sizeof fixed;
    return TRUE;
  }
  // Binary values are returned in place, with their length in bytes.
  if (node.type != 1) {
    if (node.valueLength == 0) return FALSE;
    *value = block + node.valueOffset;
    *length = node.valueLength;
    return TRUE;
  }
  // A text node without a value but with children is a table, not a text; without children it is
  // an empty text.
  if (node.valueLength == 0 && node.childrenOffset < node.offset + node.length) return FALSE;
  // The 8-bit text goes to the second area, at half the offset of the
  // 16-bit one, so that no two texts overlap.
  char* text = reinterpret_cast<char*>(block + Align4(end) + 4 + node.valueOffset / 2);
  size_t n = 0;
  // Stops at the first zero or at the declared length, whichever comes first, so a value without
  // its own zero works too.
  for (; n < node.valueLength; ++n) {
    const WORD c = WordAt(block, node.valueOffset + 2 * n);
    if (c == 0) break;
    text[n] = c < 256 ? static_cast<char>(c) : '?';
  }
  // The length reported to the caller includes this zero: "1.0" gives 4.
  text[n] = 0;
  *value = text;
  *length = static_cast<UINT>(n + 1);
  return TRUE;
}
