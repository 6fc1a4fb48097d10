// CArchive: buffered binary and text transfer over a CFile.
#include <mfc/archive.h>

#include <algorithm>
#include <cstring>

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : file_(file), mode_(mode), buffer_(static_cast<size_t>(std::max(bufferSize, 128))) {}

CArchive::~CArchive() {
  if (closed_) return;
  // A store archive is flushed unless told not to; a failure here cannot
  // be reported, so it is dropped.
  if (IsStoring() && !(mode_ & bNoFlushOnDelete)) {
    try {
      Flush();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

bool CArchive::Fill() {
  if (begin_ < end_) return true;
  begin_ = 0;
  end_ = file_->Read(buffer_.data(), static_cast<UINT>(buffer_.size()));
  return end_ > 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
  BYTE* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count && Fill()) {
    const UINT n = std::min(count - done, end_ - begin_);
    std::memcpy(out + done, buffer_.data() + begin_, n);
    begin_ += n;
    done += n;
  }
  return done;
}

void CArchive::Write(const void* buffer, UINT count) {
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
  const BYTE* in = static_cast<const BYTE*>(buffer);
  while (count > 0) {
    if (end_ == buffer_.size()) Flush();
    const UINT n = std::min<UINT>(count, static_cast<UINT>(buffer_.size()) - end_);
    std::memcpy(buffer_.data() + end_, in, n);
    end_ += n;
    in += n;
    count -= n;
  }
}

void CArchive::Flush() {
  if (IsStoring()) {
    if (end_ > 0) {
      const UINT n = end_;
      end_ = 0;
      file_->Write(buffer_.data(), n);
    }
    file_->Flush();
  } else if (begin_ < end_) {
    // Give back what was read ahead, so the file stands where the reader is.
    file_->Seek(-static_cast<LONG>(end_ - begin_), CFile::current);
    begin_ = end_ = 0;
  }
}

void CArchive::Close() {
  if (closed_) return;
  Flush();
  closed_ = true;
}

void CArchive::Abort() {
  begin_ = end_ = 0;
  closed_ = true;
}

void CArchive::WriteString(LPCSTR text) {
  if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

BOOL CArchive::ReadString(CString& line) {
  line.Empty();
  BYTE c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      BYTE next;
      if (Read(&next, 1) == 1 && next != '\n') --begin_;  // keep a lone CR's follower
      break;
    }
    line += static_cast<char>(c);
  }
  return any ? TRUE : FALSE;
}

CArchive& CArchive::Put(const void* data, UINT count) {
  Write(data, count);
  return *this;
}

CArchive& CArchive::Get(void* data, UINT count) {
  if (Read(data, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile);
  return *this;
}

// Strings carry their length first: one byte below 0xFF, else 0xFF and a
// WORD below 0xFFFF, else 0xFF, 0xFFFF and a DWORD.
CArchive& CArchive::operator<<(const CString& s) {
  const DWORD length = static_cast<DWORD>(s.GetLength());
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else if (length < 0xFFFF) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
  }
  Write(static_cast<LPCSTR>(s), length);
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  BYTE b;
  *this >> b;
  DWORD length = b;
  if (b == 0xFF) {
    WORD w;
    *this >> w;
    length = w;
    if (w == 0xFFFF) *this >> length;
  }
  s.Empty();
  // Read in pieces, so that a damaged length cannot ask for more memory
  // than the file holds.
  char piece[4096];
  while (length > 0) {
    const UINT n = std::min<DWORD>(length, sizeof piece);
    Get(piece, n);
    s += CString(piece, static_cast<int>(n));
    length -= n;
  }
  return *this;
}
