// Undo records and the zone's undo and redo lists.
#include <codepad/text_zone.h>
#include <win/kernel.h>

#include <cstring>

namespace {

// Records edits as operations made of units and moves them between the undo and redo lists.
// StartRegister opens an operation, RegisterUnit adds units to it and EndRegister puts it on the
// undo list, in that order. Undo and Redo share Replay, which takes the newest operation from one
// list, collects the opposite units in a new open operation and adds that to the other list. While
// m_Undoing is set, StartRegister and EndRegister do nothing, so units registered during a replay
// stay in that one operation. Lists own operations, operations own units, and units own their
// memory blocks and strings.
constexpr int kUndoDepth = 100;

// A unit frees its block in Release, so a copied unit needs a block of its own; a shared handle
// would be freed twice.
HGLOBAL CopyBlock(HGLOBAL from) {
  if (!from) return nullptr;
  size_t size = ::GlobalSize(from);
  HGLOBAL to = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!to) return nullptr;
  void* src = ::GlobalLock(from);
  void* dst = ::GlobalLock(to);
  if (src && dst) std::memcpy(dst, src, size);
  ::GlobalUnlock(to);
  ::GlobalUnlock(from);
  return to;
}

char* CopyText(const char* text) {
  // Null stays null, so a line without info keeps its place in the copied list.
  if (!text) return nullptr;
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

// Tells whether m_Data is a memory handle or a plain value, such as the character of kinds 2 and
// 3. Release and CopyFrom both rely on it, so a new kind that stores a block must be added here.
bool OwnsBlock(int kind) { return kind == 1 || kind == 6 || kind == 7; }

HGLOBAL TextBlock(const char* text, size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  char* p = static_cast<char*>(::GlobalLock(block));
  // The zero fill together with copying at most size - 1 bytes guarantees a terminator, which
  // BlockText looks for.
  std::memset(p, 0, size);
  if (text) std::strncpy(p, text, size - 1);
  ::GlobalUnlock(block);
  return block;
}

}  // namespace

CUndoUnit::CUndoUnit()
    : m_Kind(0),
      m_Data(0),
      m_Mode(0),
      m_StartLine(0),
      m_StartChar(0),
      m_EndLine(0),
      m_EndChar(0),
      m_LineInfos(nullptr) {}

// The default constructor runs first because CopyFrom sets m_LineInfos only when the other unit
// has a list.
CUndoUnit::CUndoUnit(const CUndoUnit& other) : CUndoUnit() { CopyFrom(other); }

CUndoUnit& CUndoUnit::operator=(const CUndoUnit& other) {
  // Without this test, self-assignment would free the data before copying it.
  if (this != &other) {
    Release();
    CopyFrom(other);
  }
  return *this;
}

CUndoUnit::~CUndoUnit() { Release(); }

void CUndoUnit::Release() {
  // m_Kind decides how m_Data is read, so a unit must be released before its kind changes.
  if (OwnsBlock(m_Kind) && m_Data) ::GlobalFree(reinterpret_cast<HGLOBAL>(m_Data));
  m_Data = 0;
  if (m_LineInfos) {
    // The list holds untyped pointers to arrays made with new[], so each needs the cast and
    // delete[].
    for (POSITION p = m_LineInfos->GetHeadPosition(); p;)
      delete[] static_cast<char*>(m_LineInfos->GetNext(p));
    delete m_LineInfos;
    m_LineInfos = nullptr;
  }
}

// Overwrites pointers without freeing them, so the target must be newly constructed or released.
// m_Kind is copied first because OwnsBlock depends on it below.
void CUndoUnit::CopyFrom(const CUndoUnit& other) {
  m_Kind = other.m_Kind;
  m_Mode = other.m_Mode;
  m_StartLine = other.m_StartLine;
  m_StartChar = other.m_StartChar;
  m_EndLine = other.m_EndLine;
  m_EndChar = other.m_EndChar;
  m_Data = OwnsBlock(m_Kind) ? reinterpret_cast<uintptr_t>(CopyBlock(reinterpret_cast<HGLOBAL>(other.m_Data)))
                             : other.m_Data;
  if (other.m_LineInfos) {
    m_LineInfos = new CPtrList(10);
    for (POSITION p = other.m_LineInfos->GetHeadPosition(); p;)
      m_LineInfos->AddTail(CopyText(static_cast<const char*>(other.m_LineInfos->GetNext(p))));
  }
}

CUndoOperation::CUndoOperation() : m_Type(0), m_First(nullptr), m_Second(nullptr) {}

CUndoOperation::CUndoOperation(const CUndoOperation& other) : CUndoOperation() { CopyFrom(other); }

CUndoOperation& CUndoOperation::operator=(const CUndoOperation& other) {
  if (this != &other) {
    Release();
    CopyFrom(other);
  }
  return *this;
}

CUndoOperation::~CUndoOperation() { Release(); }

// Takes ownership of the unit. A group keeps all its units; other types have two slots, and a
// later unit replaces the second. Adding A, B and C leaves A and C, with B deleted.
void CUndoOperation::AddUnit(CUndoUnit* unit) {
  if (IsGroup()) {
    if (!m_First) m_First = new CPtrList(10);
    static_cast<CPtrList*>(m_First)->AddTail(unit);
  } else if (!m_First) {
    m_First = unit;
  } else {
    delete static_cast<CUndoUnit*>(m_Second);
    m_Second = unit;
  }
}

void CUndoOperation::Release() {
  // The type tells whether m_First is a list or a single unit, so it must not change while units
  // are held.
  if (IsGroup()) {
    if (auto* list = static_cast<CPtrList*>(m_First)) {
      for (POSITION p = list->GetHeadPosition(); p;) delete static_cast<CUndoUnit*>(list->GetNext(p));
      delete list;
    }
  } else {
    delete static_cast<CUndoUnit*>(m_First);
    delete static_cast<CUndoUnit*>(m_Second);
  }
  m_First = m_Second = nullptr;
}

void CUndoOperation::CopyFrom(const CUndoOperation& other) {
  m_Type = other.m_Type;
  if (other.IsGroup()) {
    if (auto* list = static_cast<CPtrList*>(other.m_First)) {
      auto* copy = new CPtrList(10);
      for (POSITION p = list->GetHeadPosition(); p;)
        copy->AddTail(new CUndoUnit(*static_cast<CUndoUnit*>(list->GetNext(p))));
      m_First = copy;
    }
  } else {
    if (other.m_First) m_First = new CUndoUnit(*static_cast<CUndoUnit*>(other.m_First));
    if (other.m_Second) m_Second = new CUndoUnit(*static_cast<CUndoUnit*>(other.m_Second));
  }
}

void CTextZone::StartRegister(int16_t type) {
  // During a replay the redo list and the operation opened by Replay must survive, so nothing is
  // reset.
  if (m_Undoing) return;
  while (!m_RedoList.IsEmpty()) delete static_cast<CUndoOperation*>(m_RedoList.RemoveTail());
  // An operation that was started but not closed by EndRegister is dropped.
  delete m_OpenOperation;
  m_OpenOperation = new CUndoOperation;
  m_OpenOperation->m_Type = type;
  if (m_OpenOperation->IsGroup()) m_OpenOperation->m_First = new CPtrList(10);
}

// Builds a unit from the current selection, so the call must come while the text still holds what
// is to be saved. Kind 1 copies the selected text, kinds 2 and 3 the character before or at the
// caret, kinds 6 and 7 whole lines. Kinds 4 and 5 save only a range, which replay deletes.
void CTextZone::RegisterUnit(WORD kind) {
  if (!m_OpenOperation) return;
  auto* unit = new CUndoUnit;
  unit->m_Kind = static_cast<int16_t>(kind);
  unit->m_Mode = m_SelectionMode;
  // Soft wrapping can move line numbers when the width changes, so these units store offsets into
  // the text instead. PerformUndoing repeats this test to read them, and the two must agree.
  const bool offsets = (m_Style & codepad::kStyleSoftWrap) && m_SelectionMode != 2 && kind >= 1 && kind <= 5;
  bool keep = true;
  auto infoOf = [&](int line) -> char* {
    CStringEx* l = line >= 0 && line < m_LineCount ? GetLine(line) : nullptr;
    return l ? l->GetSpecificInfo() : nullptr;
  };
  auto addInfo = [&](char* info) {
    // The unit now owns the string and frees it with delete[]. Null is added too, to keep entries
    // in step with lines.
    if (!unit->m_LineInfos) unit->m_LineInfos = new CPtrList(10);
    unit->m_LineInfos->AddTail(info);
  };
  auto onlyBlanks = [](CStringEx* l) {
    if (!l) return true;
    int n = l->m_Text.GetLength() - l->IsEnded();
    for (int i = 0; i < n; ++i)
      if (!codepad::IsBlank(l->m_Text[i])) return false;
    return true;
  };
  unit->m_StartLine = m_SelStartLine;
  unit->m_StartChar = m_SelStartChar;
  unit->m_EndLine = m_SelEndLine;
  unit->m_EndChar = m_SelEndChar;
  CStringEx* caretLine = m_SelStartLine < m_LineCount ? GetLine(m_SelStartLine) : nullptr;
  switch (kind) {
    case 1: {
      keep = TestSelection() &&
             !(m_SelectionMode == 2 && m_SelStartLine != m_SelEndLine && m_SelStartChar == m_SelEndChar);
      if (!keep) break;
      int32_t size = GetSelectedTextLength(0) + 10;
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
      if (block) {
        char* p = static_cast<char*>(::GlobalLock(block));
        GetSelectedText(p, size, 0);
        ::GlobalUnlock(block);
      }
      unit->m_Data = reinterpret_cast<uintptr_t>(block);
      for (int line = m_SelStartChar ? m_SelStartLine + 1 : m_SelStartLine; line <= m_SelEndLine; ++line)
        addInfo(infoOf(line));
      break;
    }
    case 2: {
      int c = m_SelStartChar;
      if (c == 0) {
        CStringEx* prev = m_SelStartLine > 0 ? GetLine(m_SelStartLine - 1) : nullptr;
        keep = m_SelStartLine > 0 && prev && !prev->m_Text.IsEmpty();
        if (!keep) break;
        unit->m_Data = static_cast<unsigned char>(prev->m_Text[prev->m_Text.GetLength() - 1]);
        unit->m_StartLine = m_SelStartLine - 1;
        unit->m_StartChar = prev->m_Text.GetLength() - 1;
        addInfo(onlyBlanks(prev) ? infoOf(m_SelStartLine - 1) : infoOf(m_SelStartLine));
      } else {
        int body = caretLine ? caretLine->m_Text.GetLength() - caretLine->IsEnded() : 0;
        // A caret beyond the end of the text has no character before it, so no unit is made.
        keep = caretLine && c <= body;
        if (!keep) break;
        // Going through unsigned char keeps codes above 127 from being sign-extended in the wider
        // m_Data.
        unit->m_Data = static_cast<unsigned char>(caretLine->m_Text[c - 1]);
        unit->m_StartChar = c - 1;
      }
      unit->m_EndLine = m_SelStartLine;
      unit->m_EndChar = m_SelStartChar;
      break;
    }
    case 3: {
      keep = caretLine != nullptr;
      if (!keep) break;
      int c = m_SelStartChar;
      int body = caretLine->m_Text.GetLength() - caretLine->IsEnded();
      int full = caretLine->m_Text.GetLength();
      char ch = 0;
      if (c < full) {
        ch = caretLine->m_Text[c];
      } else if ((m_Style & codepad::kStyleFreeCaret) && caretLine->IsEnded()) {
        ch = '\r';
      } else {
        CStringEx* next = m_SelStartLine + 1 < m_LineCount ? GetLine(m_SelStartLine + 1) : nullptr;
        keep = next && !next->m_Text.IsEmpty();
        if (keep) ch = next->m_Text[0];
      }
      // At or past the end of the visible text the range runs to the start of the next line. In
      // "abc\r" character 3 gives the next line at 0, while character 1 gives the same line at 2.
      unit->m_EndLine = c >= body ? m_SelStartLine + 1 : m_SelStartLine;
      unit->m_EndChar = c >= body ? 0 : c + 1;
      if (!keep) break;
      unit->m_Data = static_cast<unsigned char>(ch);
      if (ch == '\r') addInfo(onlyBlanks(caretLine) ? infoOf(m_SelStartLine) : infoOf(m_SelStartLine + 1));
      break;
    }
    case 4:
    case 5:
      // The range runs from the selection root to the present selection end.
      unit->m_StartLine = m_SelRootLine;
      unit->m_StartChar = m_SelRootChar;
      if (kind == 5 && m_SelectionMode == 2) {
        unit->m_StartChar = ComputeBlockUnit(unit->m_StartLine, unit->m_StartChar);
        unit->m_EndChar = ComputeBlockUnit(unit->m_EndLine, unit->m_EndChar);
      }
      break;
    case 6:
    case 7: {
      int32_t s0 = 0, s1 = 0;
      int sc = 0, ec = 0;
      int16_t mode = m_SelectionMode;
      int saveStart = m_SelStartLine, saveEnd = m_SelEndLine, saveSc = m_SelStartChar, saveEc = m_SelEndChar;
      (void)s0;
      (void)s1;
      (void)sc;
      (void)ec;
      std::string snapshot;
      for (int line = m_SelStartLine; line <= m_SelEndLine; ++line) {
        CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr;
        if (l) snapshot += static_cast<const char*>(l->m_Text);
        if (!l || !l->IsEnded()) snapshot += '\r';
        // This is the mark at which PerformUndoing splits the snapshot: lines "ab\r" and "cd\r"
        // become "ab\r\ncd\r\n".
        snapshot += '\n';
      }
      m_SelectionMode = mode;
      m_SelStartLine = saveStart;
      m_SelEndLine = saveEnd;
      m_SelStartChar = saveSc;
      m_SelEndChar = saveEc;
      unit->m_Data = reinterpret_cast<uintptr_t>(TextBlock(snapshot.c_str(), snapshot.size() + 10));
      break;
    }
    default:
      unit->m_StartLine = unit->m_StartChar = unit->m_EndLine = unit->m_EndChar = 0;
      break;
  }
  if (!keep) {
    // Ownership passes only through AddUnit, so a rejected unit is deleted here.
    delete unit;
    return;
  }
  if (offsets) {
    // Both offsets are worked out before the fields they come from are overwritten. A range from
    // 120 to 125 ends up as m_StartLine 120 and m_StartChar 125, and replay then ignores the end
    // fields.
    int32_t a = OffsetOf(unit->m_StartLine, unit->m_StartChar);
    int32_t b = OffsetOf(unit->m_EndLine, unit->m_EndChar);
    if (kind == 4 || kind == 5) a = m_SavedStartOffset;
    unit->m_StartLine = a;
    unit->m_StartChar = b;
  }
  m_OpenOperation->AddUnit(unit);
}

// The list takes ownership, so the pointer is cleared to keep the destructor from deleting the
// operation again. When the list passes 100 entries, the oldest are dropped from its head.
void CTextZone::EndRegister() {
  if (m_Undoing || !m_OpenOperation) return;
  m_UndoList.AddTail(m_OpenOperation);
  m_OpenOperation = nullptr;
  while (m_UndoList.GetCount() > kUndoDepth) delete static_cast<CUndoOperation*>(m_UndoList.RemoveHead());
}

void CTextZone::FreeAllOperations() {
  while (!m_UndoList.IsEmpty()) delete static_cast<CUndoOperation*>(m_UndoList.RemoveTail());
  while (!m_RedoList.IsEmpty()) delete static_cast<CUndoOperation*>(m_RedoList.RemoveTail());
}

namespace {

void Replay(CTextZone& zone, CPtrList& from, CPtrList& to) {
  if (zone.m_ReadOnly || from.IsEmpty()) return;
  zone.m_Modify = 1;
  int16_t mode = zone.m_SelectionMode;
  // Must be set before the replay: otherwise an edit made by it could call StartRegister, which
  // empties the redo list.
  zone.m_Undoing = 1;
  auto* taken = static_cast<CUndoOperation*>(from.RemoveTail());
  delete zone.m_OpenOperation;
  zone.m_OpenOperation = new CUndoOperation;
  // The opposite operation gets the same type, so that IsGroup agrees for both and its units are
  // stored in the same form.
  zone.m_OpenOperation->m_Type = taken->m_Type;
  if (taken->IsGroup()) zone.m_OpenOperation->m_First = new CPtrList(10);
  zone.PerformUndoing(taken);
  to.AddTail(zone.m_OpenOperation);
  zone.m_OpenOperation = nullptr;
  delete taken;
  zone.m_Undoing = 0;
  // A zone that was in mode 1 goes back to it unless the replay left something selected in another
  // mode.
  if (mode == 1 && zone.m_SelectionMode != 1 && !zone.TestSelection()) zone.SetSelectionMode(1);
}

}  // namespace

void CTextZone::Undo() { Replay(*this, m_UndoList, m_RedoList); }

// Redo needs no code of its own: undoing the operation that Undo recorded brings the edit back.
void CTextZone::Redo() { Replay(*this, m_RedoList, m_UndoList); }

int16_t CTextZone::GetUndoType() {
  // Zero stands for nothing to undo, under the same conditions in which Replay refuses to run.
  if (m_ReadOnly || m_UndoList.IsEmpty()) return 0;
  return static_cast<CUndoOperation*>(m_UndoList.GetTail())->m_Type;
}

int16_t CTextZone::GetRedoType() {
  if (m_ReadOnly || m_RedoList.IsEmpty()) return 0;
  return static_cast<CUndoOperation*>(m_RedoList.GetTail())->m_Type;
}
