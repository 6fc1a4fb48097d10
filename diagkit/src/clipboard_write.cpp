// CGraphList: writing the objects on a view's image into a block of the
// private clipboard format: the rectangle line, the document's
// identification line, one brace group per object record and the end group.
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <mfc/string.h>
#include <win/kernel.h>

#include <cstdio>
#include <cstring>

#include "clipboard_block.h"

namespace {

constexpr size_t kBlockGrowth = 10240;
// Room the block always keeps behind the text.
constexpr size_t kBlockSlack = 10;

// Appends zero-ended pieces to a moveable global block, growing it as needed.
class BlockWriter {
 public:
  BlockWriter() : block_(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kBlockGrowth)) {}
  ~BlockWriter() {
    if (block_) GlobalFree(block_);
  }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Copies the piece with its terminating zero; false (the block freed) when
  // memory runs out.
  bool Write(const char* piece, size_t length) {
    if (!block_) return false;
    if (GlobalSize(block_) < used_ + length + kBlockSlack) {
      HGLOBAL grown = GlobalReAlloc(block_, used_ + length + kBlockGrowth, GMEM_MOVEABLE | GMEM_ZEROINIT);
      if (!grown) {
        GlobalFree(block_);
        block_ = nullptr;
        return false;
      }
      block_ = grown;
    }
    auto* data = static_cast<char*>(GlobalLock(block_));
    if (!data) return false;
    std::memcpy(data + used_, piece, length);
    data[used_ + length] = '\0';
    GlobalUnlock(block_);
    used_ += length;
    return true;
  }
  bool Write(const char* text) { return Write(text, std::strlen(text)); }

  // Writes over the start of the block without its terminating zero.
  void Overwrite(const char* text) {
    auto* data = block_ ? static_cast<char*>(GlobalLock(block_)) : nullptr;
    if (!data) return;
    std::memcpy(data, text, std::strlen(text));
    GlobalUnlock(block_);
  }
  // The block, now the caller's.
  HGLOBAL Release() {
    HGLOBAL block = block_;
    block_ = nullptr;
    return block;
  }

 private:
  HGLOBAL block_;
  size_t used_ = 0;
};

}  // namespace

HGLOBAL CGraphList::GetSelectedObjectsDescription(CGraphContext* context) {
  if (!context || !m_pDocument) return nullptr;
  char ident[diagkit::kClipboardIdentSize] = "";
  if (!m_pDocument->GetClipboardIdent(context, ident)) return nullptr;
  ident[diagkit::kClipboardIdentSize - 1] = '\0';
  BlockWriter writer;
  char rectangleLine[diagkit::kClipboardRectangleWidth + 3];
  std::memset(rectangleLine, ' ', diagkit::kClipboardRectangleWidth);
  std::strcpy(rectangleLine + diagkit::kClipboardRectangleWidth, "\r\n");
  if (!writer.Write(rectangleLine) || !writer.Write(ident) || !writer.Write("\r\n")) return nullptr;
  RECT copied{};
  bool any = false;
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
    if (!object->IsOnImage(context)) continue;
    CString record;
    object->GetSerializedString(record);
    if (!writer.Write("{\r\n") || !writer.Write(static_cast<LPCSTR>(record), record.GetLength()) ||
        !writer.Write("}\r\n"))
      return nullptr;
    RECT rect{};
    object->GetIncludingRect(&rect);
    if (any)
      UnionRect(&copied, &copied, &rect);
    else
      copied = rect;
    any = true;
  }
  if (!writer.Write("{END}\r\n")) return nullptr;
  char corners[diagkit::kClipboardRectangleWidth + 1];
  std::snprintf(corners, sizeof corners, "%d,%d,%d,%d", static_cast<int>(copied.left),
                static_cast<int>(copied.top), static_cast<int>(copied.right),
                static_cast<int>(copied.bottom));
  writer.Overwrite(corners);
  return writer.Release();
}
