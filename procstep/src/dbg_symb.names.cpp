// Qualified object names split into their parts, the substitution letter
// of an object's @@-names, and the names of the logical-table copies.
#include "dbg_symb.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "procstep_module.h"

// Splits dotted names from the right, elects a character that no parameter or local variable of an
// object has in second place, and builds numbered names for the inserted and deleted tables. The
// election and the alias both live in static storage: the election is kept for the last record and
// object id, and each new alias overwrites the one before.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kQualifiedNameLength = 127;
constexpr size_t kPartLength = 30;
constexpr char kNoLetter = '-';
constexpr const char* kNoAlias = "???";

struct Election {
  const sQVDBG* record = nullptr;
  int32_t objectId = 0;
  char letter = kNoLetter;
};

Election& LastElection() {
  static auto* election = new Election;
  return *election;
}

// Callers of QVdbg_GetLogicalTableAlias get a pointer to this buffer, so they must copy the text
// if they need it after the next call.
char aliasBuffer[64];

void CopyPart(char* destination, const char* part) {
  // A part is cut at 30 characters, so each destination needs room for 31 with the terminator.
  const size_t length = strnlen(part, kPartLength);
  memcpy(destination, part, length);
  destination[length] = 0;
}

// Takes the part after the last "." of `buffer` (all of it when there is
// none, which ends the split) and cuts the buffer there. True when a "."
// was found, so more parts may follow.
bool TakeLastPart(char* buffer, char* destination, int32_t* present) {
  char* dot = strrchr(buffer, '.');
  const char* part = dot ? dot + 1 : buffer;
  CopyPart(destination, part);
  if (present) *present = *part ? 1 : 0;
  if (dot) *dot = 0;
  return dot != nullptr;
}

// The candidates of an election, in their order.
std::string Candidates() {
  // The order is the preference: "#" is elected unless some name uses it, then "_", then the
  // digits, and so on.
  std::string candidates = "#_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (int c = 128; c <= 254; ++c) candidates += static_cast<char>(c);
  return candidates;
}

}  // namespace

int32_t QVdbg_CrackQualifiedName(const char* name, char* server, char* database, char* owner, char* object,
                                 int32_t* hasServer, int32_t* hasDatabase, int32_t* hasOwner) {
  FAULTLOG_MARK_FUNCTION("QVdbg_CrackQualifiedName()");
  if (!name || !*name) FAULTLOG_RETURN(0);
  char buffer[kQualifiedNameLength + 1];
  const size_t length = strnlen(name, kQualifiedNameLength);
  memcpy(buffer, name, length);
  buffer[length] = 0;
  server[0] = database[0] = owner[0] = object[0] = 0;
  for (int32_t* flag : {hasServer, hasDatabase, hasOwner})
    if (flag) *flag = 0;
  // A part without a dot before it ends the chain, so "t" fills only the object. For "a.b..t" the
  // object is "t", the owner is empty with its flag left at 0, the database is "b" and the server
  // is "a".
  if (TakeLastPart(buffer, object, nullptr) && TakeLastPart(buffer, owner, hasOwner) &&
      TakeLastPart(buffer, database, hasDatabase))
    TakeLastPart(buffer, server, hasServer);
  FAULTLOG_RETURN(1);
}

char QVdbg_ElectUnused1stLetter(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ElectUnused1stLetter()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, kNoLetter);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  Election& election = LastElection();
  // The same record and object id get the earlier answer without a new walk, so symbols entered
  // since then do not change the letter.
  if (election.record == record && election.objectId == record->ObjectId) FAULTLOG_RETURN(election.letter);
  election.record = record;
  election.objectId = record->ObjectId;
  election.letter = kNoLetter;
  bool used[256] = {};
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_LOCVAR | SYMB_PARAM); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_LOCVAR | SYMB_PARAM)) {
    // The second character is what counts: "@abc" marks "a" and "@@x" marks "@". A name of one
    // character marks the terminator, which is no candidate.
    if (name[0]) used[static_cast<unsigned char>(name[1])] = true;
  }
  // The walk has to be closed before the letter is chosen; a non-null answer to GET_STOP counts as
  // a failure.
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_LOCVAR | SYMB_PARAM))
    PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, '\0');
  for (char candidate : Candidates()) {
    if (used[static_cast<unsigned char>(candidate)]) continue;
    election.letter = candidate;
    FAULTLOG_RETURN(candidate);
  }
  PROCSTEP_RETURN_ERROR(kMsgNoLetter, kNoLetter);
}

const char* QVdbg_GetLogicalTableAlias(sQVDBG* record, const char* table, int32_t fromParent) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetLogicalTableAlias()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, kNoAlias);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!table || !*table) PROCSTEP_RETURN_ERROR(kMsgBadArgument, kNoAlias);
  // A record without a parent uses its own number even when the parent's is asked for.
  const sQVDBG* holder = fromParent && record->Parent ? record->Parent : record;
  long number = holder->FakeTriggerNo;
  // With the test switch on, a record without a parent may have a negative number and gets 0, as
  // in "QVdbg_I#0"; otherwise a negative number is an error.
  if (Library().TestSwitch != 0 && number < 0 && !record->Parent) number = 0;
  if (number < 0) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, kNoAlias);
  if (strcmp(table, "inserted") == 0)
    snprintf(aliasBuffer, sizeof aliasBuffer, "QVdbg_I#%ld", number);
  else if (strcmp(table, "deleted") == 0)
    snprintf(aliasBuffer, sizeof aliasBuffer, "QVdbg_D#%ld", number);
  else
    PROCSTEP_RETURN_ERROR(kMsgBadArgument, kNoAlias);
  FAULTLOG_RETURN(aliasBuffer);
}

}  // namespace procstep
