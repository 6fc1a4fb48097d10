// Replaying an undo operation backwards through the editing primitives.
#include <codepad/text_zone.h>
#include <mfc/wnd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reverses one operation by taking its units from last to first, setting the selection each one
// recorded and then inserting, deleting or replacing text there. Replay must have opened
// m_OpenOperation beforehand, because units registered on the way form the opposite operation.
// Positions come in two forms, line and character or text offsets, and the small lambdas in
// PerformUndoing hide the difference from most cases. The operation stays owned by the caller.
constexpr int kAll = 0x7FFFFFFF;

std::string BlockText(uintptr_t data) {
  auto block = reinterpret_cast<HGLOBAL>(data);
  if (!block) return {};
  const char* p = static_cast<const char*>(::GlobalLock(block));
  // The block size bounds the search for the terminator. The text is copied, so the block can be
  // unlocked at once.
  std::string text = p ? std::string(p, strnlen(p, ::GlobalSize(block))) : std::string();
  ::GlobalUnlock(block);
  return text;
}

// A later unit's positions assume the earlier edits are in place, so it has to be reversed first.
// The returned pointers stay owned by the operation.
std::vector<CUndoUnit*> UnitsBackwards(CUndoOperation* op) {
  std::vector<CUndoUnit*> units;
  if (op->IsGroup()) {
    if (auto* list = static_cast<CPtrList*>(op->m_First))
      for (POSITION p = list->GetTailPosition(); p;)
        units.push_back(static_cast<CUndoUnit*>(list->GetPrev(p)));
  } else {
    if (op->m_Second) units.push_back(static_cast<CUndoUnit*>(op->m_Second));
    if (op->m_First) units.push_back(static_cast<CUndoUnit*>(op->m_First));
  }
  return units;
}

}  // namespace

void CTextZone::PerformUndoing(CUndoOperation* operation) {
  if (!operation) return;
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  for (CUndoUnit* unit : UnitsBackwards(operation)) {
    const bool offsets = wrap && unit->m_Mode != 2 && unit->m_Kind >= 1 && unit->m_Kind <= 5;
    int repaintFrom = std::min(TestSelection() ? m_SelStartLine : kAll, offsets ? 0 : unit->m_StartLine);
    auto selectRecorded = [&] {
      if (offsets)
        SetSelection(unit->m_StartLine, unit->m_StartChar, 0, 0, 1, 0);
      else
        SetSelection(unit->m_StartLine, unit->m_EndLine, unit->m_StartChar, unit->m_EndChar, 0, 0);
    };
    auto caretToStart = [&] {
      if (offsets)
        SetSelection(unit->m_StartLine, unit->m_StartLine, 0, 0, 1, 0);
      else
        SetSelection(unit->m_StartLine, unit->m_StartLine, unit->m_StartChar, unit->m_StartChar, 0, 0);
    };
    m_SelectionMode = (unit->m_Kind == 2 || unit->m_Kind == 3) ? 1 : unit->m_Mode;
    switch (unit->m_Kind) {
      case 1: {
        caretToStart();
        std::string text = BlockText(unit->m_Data);
        InsertText(text.c_str(), 0, 1, 1);
        selectRecorded();
        if (unit->m_LineInfos) {
          // Follows the rule of RegisterUnit: a first line restored only from its middle gets no
          // info, and the entries begin with the line after it.
          int line = m_SelStartChar ? m_SelStartLine + 1 : m_SelStartLine;
          for (POSITION p = unit->m_LineInfos->GetHeadPosition(); p; ++line) {
            char* info = static_cast<char*>(unit->m_LineInfos->GetNext(p));
            if (CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr) l->SetSpecificInfo(info);
          }
        }
        RedrawLines(repaintFrom, kAll, 0);
        break;
      }
      case 4:
      case 5:
        // Kind 4 is deleted in mode 1 whatever mode was recorded; the recorded mode is set
        // afterwards.
        if (unit->m_Kind == 4) m_SelectionMode = 1;
        selectRecorded();
        DeleteSelection(1);
        m_SelectionMode = unit->m_Mode;
        RedrawLines(repaintFrom, kAll, 0);
        break;
      case 6:
      case 7: {
        SetSelection(unit->m_StartLine, unit->m_EndLine, unit->m_StartChar, unit->m_EndChar, 0, 0);
        // The present lines must be saved before the loop overwrites them. RegisterUnit reads its
        // range from the selection, which is why that is set first.
        RegisterUnit(unit->m_Kind == 6 ? 7 : 6);
        std::string snapshot = BlockText(unit->m_Data);
        size_t at = 0;
        // For "ab\r\ncd\r\n" the first '\n' is at 3 and gives "ab\r", the next is at 7 and gives
        // "cd\r"; then "at" is 8, the size, and the loop ends.
        for (int line = unit->m_StartLine; line <= unit->m_EndLine && at < snapshot.size(); ++line) {
          size_t lf = snapshot.find('\n', at);
          if (lf == std::string::npos) lf = snapshot.size();
          if (CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr)
            l->m_Text = CString(snapshot.c_str() + at, static_cast<int>(lf - at));
          at = lf + 1;
        }
        // Lines that gained a carriage return only in the snapshot keep their text.
        bool whole = operation->m_Type == 9 || operation->m_Type == 10;
        if (whole) {
          m_SelectionMode = 1;
          // Ending at character 0 of the following line selects the last line in full.
          SetSelection(unit->m_StartLine, unit->m_EndLine + 1, 0, 0, 0, 0);
        } else if (unit->m_Kind == 7) {
          int ch = ComputeCharIndex(unit->m_StartLine, unit->m_StartChar);
          SetSelection(unit->m_StartLine, unit->m_StartLine, ch, ch, 0, 0);
        } else {
          SetSelection(unit->m_StartLine, unit->m_EndLine, unit->m_StartChar, unit->m_EndChar, 0, 0);
        }
        // The line texts were assigned directly, so the stored length has to be counted again.
        RebuildCurrentLength();
        RedrawLines(repaintFrom, std::max(m_SelEndLine, static_cast<int>(unit->m_EndLine)), 0);
        break;
      }
      case 2:
      case 3: {
        caretToStart();
        char ch = static_cast<char>(unit->m_Data & 0xFF);
        // Line breaks and tabs go through the key-down handler, other characters through the
        // character handler.
        if (ch == '\r')
          HandleKeyDown(VK_RETURN, 0, 0);
        else if (ch == '\t')
          HandleKeyDown(VK_TAB, 0, 0);
        else
          HandleChar(static_cast<unsigned char>(ch), 0, 0);
        if (offsets)
          SetSelection(unit->m_StartLine, unit->m_StartChar, 0, 0, 1, 0);
        else
          SetSelection(unit->m_StartLine, unit->m_EndLine, unit->m_StartChar, unit->m_EndChar, 0, 0);
        if (unit->m_LineInfos && !unit->m_LineInfos->IsEmpty()) {
          char* info = static_cast<char*>(unit->m_LineInfos->GetHead());
          CStringEx* l = m_SelStartLine < m_LineCount ? GetLine(m_SelStartLine) : nullptr;
          bool blanks = true;
          for (int i = 0; l && i < m_SelStartChar && i < l->m_Text.GetLength(); ++i)
            blanks = blanks && codepad::IsBlank(l->m_Text[i]);
          // Mirrors the choice made in RegisterUnit: with only blanks before the restored break
          // the saved info belongs to this line, otherwise to the next one.
          int target = blanks ? m_SelStartLine : m_SelStartLine + 1;
          if (CStringEx* t = target < m_LineCount ? GetLine(target) : nullptr) t->SetSpecificInfo(info);
        }
        RedrawLines(repaintFrom, std::max(m_SelEndLine, static_cast<int>(unit->m_EndLine)), 0);
        break;
      }
      default:
        break;
    }
  }
  // Paints the invalid area now instead of waiting for the next paint message, before the caret is
  // drawn.
  if (m_Window && m_Window->GetSafeHwnd()) ::UpdateWindow(m_Window->GetSafeHwnd());
  DrawCaret(1, 1);
}
