// CMemFile: a growable file in memory.
#include <mfc/file.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Keeps a file's contents in a heap block that grows as data is written, or in a buffer supplied
// by the caller. Reads, writes and seeks share position_, which may lie past length_ after a seek,
// while capacity_ is the room allocated. owns_data_ tells whether the block may be reallocated and
// freed here.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : grow_bytes_(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes)
    : data_(buffer), length_(size), capacity_(size), grow_bytes_(growBytes), owns_data_(false) {}

CMemFile::~CMemFile() { Close(); }

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* error) {
  // A memory file is open from its construction; it has no name to open.
  if (error) error->m_cause = CFileException::generic;
  AfxThrowNotSupportedException();
}

void CMemFile::Grow(DWORD needed) {
  if (needed <= capacity_) return;
  // A growth step of zero means a fixed size, so needing more room is an error.
  if (grow_bytes_ == 0) AfxThrowMemoryException();
  DWORD capacity = capacity_;
  while (capacity < needed) {
    // Tested before adding, since a wrapped 32-bit sum would never reach needed. From 0 with a
    // step of 1024, a need of 2500 gives 3072.
    if (capacity > 0xFFFFFFFFu - grow_bytes_) AfxThrowMemoryException();
    capacity += grow_bytes_;
  }
  BYTE* grown;
  if (owns_data_) {
    grown = static_cast<BYTE*>(std::realloc(data_, capacity));
    if (!grown) AfxThrowMemoryException();
  } else {
    // A caller's buffer must not go to realloc, so its contents move to a new block that this
    // object owns, and the caller's copy is left as it was.
    grown = static_cast<BYTE*>(std::malloc(capacity));
    if (!grown) AfxThrowMemoryException();
    if (length_) std::memcpy(grown, data_, length_);
    owns_data_ = true;
  }
  data_ = grown;
  capacity_ = capacity;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (position_ >= length_ || count == 0) return 0;
  const UINT n = std::min<UINT>(count, length_ - position_);
  std::memcpy(buffer, data_ + position_, n);
  position_ += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (count > 0xFFFFFFFFu - position_) AfxThrowFileException(CFileException::diskFull);
  Grow(position_ + count);
  std::memmove(data_ + position_, buffer, count);
  position_ += count;
  length_ = std::max(length_, position_);
}

LONG CMemFile::Seek(LONG offset, UINT from) {
  int64_t base = from == begin ? 0 : from == current ? position_ : length_;
  // Worked out in 64 bits, so that a negative or too large target is seen before it is narrowed.
  const int64_t target = base + offset;
  if (from > end || target < 0 || target > 0x7FFFFFFF) AfxThrowFileException(CFileException::badSeek);
  position_ = static_cast<DWORD>(target);
  return static_cast<LONG>(position_);
}

void CMemFile::SetLength(DWORD newLength) {
  Grow(newLength);
  // Bytes gained by lengthening read as zero, whatever the block held before.
  if (newLength > length_) std::memset(data_ + length_, 0, newLength - length_);
  length_ = newLength;
  position_ = std::min(position_, length_);
}

void CMemFile::Close() {
  // A buffer supplied by the caller is only forgotten, not freed. The reset leaves an empty file
  // that can be written again, and a second Close does nothing more.
  if (owns_data_) std::free(data_);
  data_ = nullptr;
  length_ = capacity_ = position_ = 0;
  owns_data_ = true;
}

BYTE* CMemFile::Detach() {
  // The block passes to the caller, who must release it if this object had allocated it; clearing
  // data_ keeps the destructor from freeing it.
  BYTE* data = data_;
  data_ = nullptr;
  length_ = capacity_ = position_ = 0;
  owns_data_ = true;
  return data;
}
