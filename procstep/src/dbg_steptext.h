// The step batch: the SQL the host runs for one step of a debugged object
// or for an ad-hoc text in its context, built in the library's fixed batch
// texts, and the table of the loaded tree's aliased cursor names.
#pragma once

#include <procstep/procstep.h>

#include <cstddef>
#include <cstdint>

namespace procstep {

// Message numbers of the step batch.
enum StepTextMessage : int {
  kMsgNotProcOrTrigger = 43,
  kMsgNoInstruction = 57,
  kMsgAliasedTwice = 61,
};

// Kind flags of a step batch.
enum : uint32_t {
  BATCH_HEADER = 0x00000001,
  BATCH_PLAIN = 0x00000002,
  BATCH_IF_TEST = 0x00000004,
  BATCH_WHILE_TEST = 0x00000008,
  BATCH_RETURN = 0x00000010,
  BATCH_RETURN_STATUS = 0x00000020,
  BATCH_ROLLBACK = 0x00000040,
  BATCH_ROWCOUNT = 0x00000080,
  BATCH_FOOTER1 = 0x40000000,
  BATCH_FOOTER2 = 0x80000000,
};

// The most pairs the association table holds.
constexpr int32_t kMaxAssociations = 512;

// Rebuilds the table of aliased cursor names from the record's loaded tree
// (the record must be the current one); *count receives the number of
// names, -1 when the table is inconsistent or full: 1, or 0.
int32_t QVdbg_RebuildAssocsTable(sQVDBG* record, int32_t* count);
// The same from the aliased-name leaves the last full rebuild of the
// record's loaded tree met, or a full rebuild when it did not see this tree.
int32_t RecheckAssocsTable(sQVDBG* record, int32_t* count);
// Forgets the leaves kept for the record's tree (its tree is released).
void ForgetAssociationLeaves(const sQVDBG* record);
// The number of aliased names the last rebuild found (-1: inconsistent).
int32_t AliasedNameCount();
// Forgets the association table (the library's opening and closing do).
void ClearAssociations();

}  // namespace procstep
