// The tree written back as T-SQL through procstep's token writer, with the
// substitutions of its mode, and the texts around it: the header comment
// block that the suite's generators put in front of an object's text.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstddef>
#include <cstdint>

namespace procstep {

// Flags of QVdbg_Tree_2_SQLtext; 0 writes the plain text.
enum : uint32_t {
  TREE_SUBSTITUTE_GLOBALS = 0x02,  // @@-globals under their substitute names
  TREE_TRIGGER_MODE = 0x04,        // ROLLBACK and IF UPDATE(column) of a trigger
  TREE_ALIAS_LOGICAL = 0x08,       // inserted and deleted under their aliases
  TREE_VALUES = 0x10,              // variables written as their values
};

// The token writer's mode for one writing; no record: plain rewriting.
struct WriterMode {
  sQVDBG* record = nullptr;
  char letter = 0;
  bool substituteGlobals = false;
  bool triggerMode = false;
  bool aliasLogicalTables = false;
  bool valuesForVariables = false;
};
WriterMode& TheWriterMode();
// True when a text did not fit the output since the writer's last reset.
bool WriterOverflowed();

// Writes the subtree into the output (capacity bytes, terminator included)
// through the token writer with the flags' substitutions (a record is
// needed for any flag): 1, or 0 after message 17, 23 (the text does not
// fit), 58 or 59 (the writers cannot be installed or put back).
int32_t QVdbg_Tree_2_SQLtext(uint32_t flags, sQVDBG* record, TSQL_ELT* node, char* output, size_t capacity);

// True when an element of the label lies at or under the element.
bool HoldsLabel(const TSQL_ELT* element, uint32_t label);

// Removes the leading line breaks of the text and, when it carries the
// generators' header, the header's comment block, in place: 1.
int32_t QVdbg_GetRidOfBlanks(char* text);
// 1 when the text carries the generators' header (name, database and
// server lines), else 0 (also for a null or empty text).
int32_t QVdbg_TextComesFromQVSorDOZ(const char* text);

}  // namespace procstep
