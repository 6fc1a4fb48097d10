// The node-label sets of the step logic and the two 64 KB byte maps that
// answer their membership tests: the instruction map, built once, and the
// signature map, built for the last set entered and nestable.
#include <parsecore/labels.h>

#include <array>
#include <cstring>

#include "dbg_tree.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr uint32_t kMapSize = 65536;

// The labels followed by the set terminator.
template <size_t N>
constexpr std::array<uint32_t, N + 1> Terminated(const uint32_t (&labels)[N]) {
  std::array<uint32_t, N + 1> set{};
  for (size_t i = 0; i < N; ++i) set[i] = labels[i];
  set[N] = TSQL_LABEL_END;
  return set;
}

constexpr auto kInstructionSet = Terminated(label::kInstructionLabels);
static_assert(kInstructionSet.size() == 72, "71 instruction labels");
constexpr uint32_t kBlockSet[] = {label::kBlock,     label::kIf,      label::kIfElse, label::kWhile,
                                  label::kProcedure, label::kTrigger, TSQL_LABEL_END};
constexpr uint32_t kWhileSet[] = {label::kWhile, TSQL_LABEL_END};
constexpr uint32_t kBeginSet[] = {label::kBlock, TSQL_LABEL_END};

struct LabelMaps {
  unsigned char instruction[kMapSize];
  bool instructionBuilt = false;
  unsigned char signature[kMapSize];
  bool signatureActive = false;
  const uint32_t* signatureSet = nullptr;
  int32_t depth = -1;
};
LabelMaps maps;

bool InByteRange(uint32_t label) { return label < kMapSize; }

// Searches the set up to its terminator.
bool SetHolds(const uint32_t* set, uint32_t label) {
  for (const uint32_t* p = set; *p != TSQL_LABEL_END; ++p)
    if (*p == label) return true;
  return false;
}

void RefuseAbstract() {
  MessageBox(nullptr, "ERROR: Array cannot contain the 'ABSTRACT' element", __FILE__, MB_OK | MB_ICONWARNING);
}

enum class Build { kBuilt, kAbstract, kOutOfRange };

// Fills the map from the set.
Build BuildMap(unsigned char* map, const uint32_t* set) {
  memset(map, 0, kMapSize);
  for (const uint32_t* p = set; *p != TSQL_LABEL_END; ++p) {
    if (*p == TSQL_LABEL_ABSTRACT) return Build::kAbstract;
    if (!InByteRange(*p)) return Build::kOutOfRange;
    map[*p] = 1;
  }
  return Build::kBuilt;
}

// The answer to a build: 1 unless the set was refused; `built` tells
// whether the map serves the tests.
int32_t AnswerToBuild(Build build, bool& built) {
  built = build == Build::kBuilt;
  if (build != Build::kAbstract) return 1;
  RefuseAbstract();
  return 0;
}

}  // namespace

const uint32_t* const InstructionLabels = kInstructionSet.data();
const uint32_t* const BlockSignatures = kBlockSet;
const uint32_t* const WhileSignature = kWhileSet;
const uint32_t* const BeginSignature = kBeginSet;

int32_t QVdbg_LabelIsInstruction(int32_t label) {
  if (label == kEnterSet) {
    return AnswerToBuild(BuildMap(maps.instruction, InstructionLabels), maps.instructionBuilt);
  }
  const auto value = static_cast<uint32_t>(label);
  if (value == TSQL_LABEL_ABSTRACT || !InByteRange(value)) return 0;
  if (maps.instructionBuilt) return maps.instruction[value];
  return SetHolds(InstructionLabels, value) ? 1 : 0;
}

int32_t QVdbg_LabelInSignatureSet(int32_t label, const uint32_t* set) {
  if (label == kEnterSet) {
    if (!set) return 0;
    if (maps.signatureActive) {
      ++maps.depth;
      return 1;
    }
    if (maps.signatureSet == set) {
      maps.signatureActive = true;
      maps.depth = 0;
      return 1;
    }
    maps.signatureSet = nullptr;
    bool built = false;
    const int32_t answer = AnswerToBuild(BuildMap(maps.signature, set), built);
    if (built) {
      maps.signatureSet = set;
      maps.signatureActive = true;
      maps.depth = 0;
    }
    return answer;
  }
  if (label == kLeaveSet) {
    if (maps.signatureActive && maps.depth-- == 0) maps.signatureActive = false;
    return 1;
  }
  const auto value = static_cast<uint32_t>(label);
  if (value == TSQL_LABEL_ABSTRACT || !InByteRange(value) || !set) return 0;
  if (maps.signatureActive && maps.depth == 0) return maps.signature[value];
  return SetHolds(set, value) ? 1 : 0;
}

int32_t SignatureMapDepth() { return maps.depth; }

bool SignatureMapActive() { return maps.signatureActive; }

}  // namespace procstep
