// CUndoUnit and CUndoOperation: what one command of a text zone changed,
// replayed backwards by undo and redo.
#pragma once

#include <codepad/codepad_export.h>
#include <mfc/collections.h>

#include <cstdint>

// One recorded change: deleted or inserted text, a character, or a line snapshot.
class CODEPAD_EXPORT CUndoUnit {
 public:
  CUndoUnit();
  // Copies what the unit owns: the text block and the line infos.
  CUndoUnit(const CUndoUnit& other);
  CUndoUnit& operator=(const CUndoUnit& other);
  ~CUndoUnit();

  int16_t m_Kind;
  uintptr_t m_Data;  // global block (kinds 1, 6, 7) or the character (kinds 2, 3)
  int16_t m_Mode;
  int32_t m_StartLine;
  int32_t m_StartChar;
  int32_t m_EndLine;
  int32_t m_EndChar;
  CPtrList* m_LineInfos;  // new[]-allocated texts

 private:
  void Release();
  void CopyFrom(const CUndoUnit& other);
};

// One command: a plain operation of at most two units, or a group (type bit 15) of any number.
class CODEPAD_EXPORT CUndoOperation {
 public:
  CUndoOperation();
  // Copies the units the operation owns.
  CUndoOperation(const CUndoOperation& other);
  CUndoOperation& operator=(const CUndoOperation& other);
  ~CUndoOperation();

  // True when bit 15 of the type marks a group.
  bool IsGroup() const { return (static_cast<uint16_t>(m_Type) & 0x8000) != 0; }
  // Adds a unit: to a group's list, else as first or (replacing) second unit.
  void AddUnit(CUndoUnit* unit);

  int16_t m_Type;
  void* m_First;   // CUndoUnit*, or a group's CPtrList* of units
  void* m_Second;  // CUndoUnit* or null

 private:
  void Release();
  void CopyFrom(const CUndoOperation& other);
};
