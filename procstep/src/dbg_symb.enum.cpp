// The two enumerations of an object's own symbols, each with a
// process-wide set of ten entries.
#include "dbg_symb.h"

#include <cstring>

#include "dbg_misc.h"
#include "procstep_module.h"

// Walks an object's symbol table and hands back, one name per call, the symbols whose kind bits
// pass a mask. Both exported functions run the same routine, each on its own set of entries, so an
// entry number belongs to the function that issued it. A caller claims an entry with GET_1ST,
// repeats GET_NEXT until null and ends with GET_STOP, because reaching the end of the table does
// not give the entry back.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int kEntryCount = 10;

struct EnumEntry {
  sQVDBG* record = nullptr;
  tbl_symb* table = nullptr;
  // Becomes 1 when the table is exhausted and symstore has been told to stop, so that GET_STOP
  // does not stop the same walk twice.
  int32_t finished = 0;
  int32_t cursor = -1;
};

struct EnumSet {
  char marks[kEntryCount + 1] = "----------";
  EnumEntry entries[kEntryCount];
};

enum class MaskRule { kAnyBit, kEveryBit };

constinit EnumSet sets[2];

EnumSet& SetOf(MaskRule rule) { return sets[rule == MaskRule::kAnyBit ? 0 : 1]; }

bool Matches(const symbol_elt* element, uint32_t mask, MaskRule rule) {
  // Mask 0 accepts even an element without data. For kind 2 and mask 6, kAnyBit accepts (2 & 6 is
  // 2) while kEveryBit refuses (2 is not 6).
  if (mask == 0) return true;
  const uint32_t kind = element->data ? static_cast<const sSYMBdata*>(element->data)->KindBits : 0;
  return rule == MaskRule::kAnyBit ? (kind & mask) != 0 : (kind & mask) == mask;
}

// Stops symstore's walk of the entry; a refusal records message 16.
void StopWalk(EnumEntry& entry) {
  if (SymStoreDLL_Enumerate_Elements(&entry.cursor, entry.table, SYMSTORE_STOP))
    PROCSTEP_RECORD(kMsgCalleeFailed);
}

char* Enumerate(MaskRule rule, int32_t* entryNo, sQVDBG* record, int32_t command, uint32_t mask) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return nullptr;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!entryNo) {
    PROCSTEP_RECORD(kMsgEnumNullEntry);
    return nullptr;
  }
  EnumSet& set = SetOf(rule);
  int32_t symstoreCommand = SYMSTORE_NEXT;
  switch (command) {
    case GET_1ST: {
      // When every mark is taken the number becomes 10, which is out of range, so a GET_STOP after
      // this failure is refused too and answers non-null.
      const char* free = strchr(set.marks, '-');
      *entryNo = free ? static_cast<int32_t>(free - set.marks) : kEntryCount;
      if (!free) {
        PROCSTEP_RECORD(kMsgEnumNoFreeEntry);
        return nullptr;
      }
      set.marks[*entryNo] = '*';
      // The table is noted here and used until GET_STOP, even if the record's SymbolTable changes
      // meanwhile.
      set.entries[*entryNo] = EnumEntry{record, record->SymbolTable, 0, -1};
      symstoreCommand = SYMSTORE_FIRST;
      break;
    }
    case GET_NEXT:
    case GET_STOP: {
      char* failure = command == GET_STOP ? EnumStopFailure() : nullptr;
      if (*entryNo < 0 || *entryNo >= kEntryCount) {
        PROCSTEP_RECORD(kMsgEnumBadEntry);
        return failure;
      }
      // A number is honoured while its entry is claimed and for the record that claimed it; a
      // stale number must not move another caller's walk.
      if (set.marks[*entryNo] != '*' || set.entries[*entryNo].record != record) {
        PROCSTEP_RECORD(kMsgEnumOtherRecord);
        return failure;
      }
      break;
    }
    default:
      PROCSTEP_RECORD(kMsgEnumBadCommand);
      return nullptr;
  }
  EnumEntry& entry = set.entries[*entryNo];
  if (command == GET_STOP) {
    if (!entry.finished) StopWalk(entry);
    entry = EnumEntry{};
    set.marks[*entryNo] = '-';
    *entryNo = -1;
    return nullptr;
  }
  if (entry.finished) return nullptr;
  // The walk runs on locals; the entry gets its cursor back at the end.
  tbl_symb* const table = entry.table;
  int32_t cursor = entry.cursor;
  symbol_elt* element = SymStoreDLL_Enumerate_Elements(&cursor, table, symstoreCommand);
  // The mask comes from the current call and is not kept in the entry, so a caller has to repeat
  // it with each GET_NEXT.
  while (element && !Matches(element, mask, rule))
    element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_NEXT);
  entry.cursor = cursor;
  if (element) return element->name;
  StopWalk(entry);
  entry.finished = 1;
  return nullptr;
}

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" char* QVdbg_EnumObjectSymbols(int32_t* entry, sQVDBG* record, int32_t command, uint32_t mask) {
  FAULTLOG_MARK_FUNCTION("QVdbg_EnumObjectSymbols()");
  FAULTLOG_RETURN(Enumerate(MaskRule::kAnyBit, entry, record, command, mask));
}

extern "C" char* QVdbg_EnumObjectSymbolsExact(int32_t* entry, sQVDBG* record, int32_t command,
                                              uint32_t mask) {
  FAULTLOG_MARK_FUNCTION("QVdbg_EnumObjectSymbolsExact()");
  FAULTLOG_RETURN(Enumerate(MaskRule::kEveryBit, entry, record, command, mask));
}
