// The loaded syntax tree: the parse of one record's text at a time, the
// instruction numbering and its look-ups, the label sets with their byte
// maps, and the pattern-search driver scheme that every search of the tree
// follows, with the search state and scratch text the callbacks share.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>
#include <treewalk/treewalk.h>

#include <cstddef>
#include <cstdint>

namespace procstep {

// ---- parse (the loaded tree) ----------------------------------------------
// Makes the record the one whose tree is loaded, parsing its text (or the
// ad-hoc text, which is not numbered) and numbering its instructions when it
// is not already: 1, or 0.
int32_t QVdbg_SetObjectAsCurrentOne(sQVDBG* record, const char* text);
// Parses the ad-hoc text or the record's object text into its parse fields,
// first dropping any tree loaded: 1, or 0 with the parse released.
int32_t QVdbg_DoParsing(sQVDBG* record, const char* text);
// Releases the record's parse, going through every step: 1 when all was
// released cleanly, else 0.
int32_t QVdbg_CleanSyntaxicTree(sQVDBG* record);
// ParseState from the parse result, given whether the parse recorded errors
// of the syntax-tree library: 1 parsed, 2 errors recorded, 3 an error code.
int32_t ParseStateOf(const TSQLinfo& info, bool errorsRecorded);
// Test seam: when set, the clean-up callback is installed under a name that
// the module does not export, so that the syntax-tree library refuses it.
void RefuseCleanupCallbackForTesting(bool refuse);

// ---- label sets -------------------------------------------------------------
constexpr int32_t kNoSignature = static_cast<int32_t>(TSQL_LABEL_ABSTRACT);
constexpr int32_t kEnterSet = -1;
constexpr int32_t kLeaveSet = -2;
// The four constant sets, each ended by TSQL_LABEL_END.
extern const uint32_t* const InstructionLabels;
extern const uint32_t* const BlockSignatures;
extern const uint32_t* const WhileSignature;
extern const uint32_t* const BeginSignature;
// Instruction-label test; -1 builds the map: 1 member (or built), 0 not (or
// refused).
int32_t QVdbg_LabelIsInstruction(int32_t label);
// Signature-set test, entered with -1 and left with -2 around tests: 1
// member (or entered, left), 0 not (or refused).
int32_t QVdbg_LabelInSignatureSet(int32_t label, const uint32_t* set);
// The signature map's nesting depth (-1 before any entry) and whether it is
// active: for tests.
int32_t SignatureMapDepth();
bool SignatureMapActive();

// ---- instructions -------------------------------------------------------------
// Slots of the instruction array; slot 0 is never used.
constexpr int32_t kInstrSlots = 8192;
// Numbers the loaded tree's instructions from 1 in text order: 1, or 0.
int32_t QVdbg_FixInstructionsNo(sQVDBG* record);
// The node of an instruction number, or null.
TSQL_ELT* QVdbg_GetNodeFromInstrNo(sQVDBG* record, int32_t number);
// The number of the instruction holding the leaf: 0 for none, -1 on failure.
int32_t QVdbg_GetInstrNoFromLeaf(sQVDBG* record, TSQL_ELT* leaf);
// The instruction defining the GOTO label whose name pointer is given: 0
// when the text has none, -1 on failure.
int32_t QVdbg_GetInstrNoFromGotoLabel(sQVDBG* record, const char* labelName);
// The nearest node from the element up whose label is in the set, or null.
TSQL_ELT* QVdbg_ClimbUpToSignature(sQVDBG* record, TSQL_ELT* element, const uint32_t* set);
// Sets Signature and the step-point positions for the node: 1, or 0.
int32_t QVdbg_UpdatePointsPosForNode(sQVDBG* record, TSQL_ELT* node);
// The same for an instruction number, the end state for 0: 1, or 0.
int32_t QVdbg_UpdatePointsPosFromNo(sQVDBG* record, int32_t number);

// ---- element helpers -------------------------------------------------------------
// True for a node or a list.
bool IsNode(const TSQL_ELT* element);
// Son `index` of a node, null when absent.
TSQL_ELT* SonOf(const TSQL_ELT* node, int32_t index);
// The name text of the first leaf of the element when it is an identifier;
// otherwise null after message 16 (no leaf, no name) or 46 (not an 'I').
const char* IdentifierOf(TSQL_ELT* element, TSQL_ELT** leaf = nullptr);

// ---- pattern searches ------------------------------------------------------------
// The process-wide state of the search that runs: set by a driver, read by
// its callback, emptied after it.
struct SearchState {
  sQVDBG* SearchRecord = nullptr;
  sQVDBG* SearchChildRecord = nullptr;
  int32_t ParamCounter = 0;
  int32_t StampNamedParams = 0;
  int32_t RecordArgs = 0;
  int32_t InstrCounter = 0;
};
SearchState& Search();
// Empties the search state (the library's opening and closing do).
void ClearSearchState();

// How a driver judges the execution of its search.
enum class SearchSuccess { kCompleted, kNotFailed };
// A driver's pattern: its callback's export name and its label set (ended
// by TSQL_LABEL_END; a single label is installed as a one-label search).
struct SearchPattern {
  const char* callback;
  const uint32_t* labels;
  SearchSuccess success;
};
// Steps 3 to 8 of the driver scheme: saves the installed search, runs
// `prepare` (the state the callback reads), installs and runs the pattern
// from `from`, runs `clear`, finishes the search and gives the saved one
// back. 1 when installed and run successfully, else 0.
int32_t RunSearchDriver(const SearchPattern& pattern, TSQL_ELT* from, void (*prepare)(void*),
                        void (*clear)(void*), void* context);
// RunSearchDriver for a callback that reads only SearchRecord, set to the
// record for the search.
int32_t RunRecordSearch(const SearchPattern& pattern, TSQL_ELT* from, sQVDBG* record);
// A statement driver: the record's output function selected, its search
// from the node or, for null, the whole loaded tree: 1, or 0 (33 for no
// record).
int32_t RunStatementDriver(const char* callback, const uint32_t* labels, sQVDBG* record, TSQL_ELT* node);
// The callback protocol's answer to a call without element: message 42
// for the library's failure signal (-4), nothing for the others; 0.
int32_t AnswerWithoutElement(signed char code);

// ---- scratch text -------------------------------------------------------------
constexpr size_t kWorkTextSize = 65536;
// The library's shared scratch text.
char* WorkText();
// Empties WorkText and writes the element into it: true, or false after
// message 23 when the text does not fit or message 16 when writing failed.
bool WriteToWorkText(TSQL_ELT* element);

}  // namespace procstep
