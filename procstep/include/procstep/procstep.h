// procstep: the client-side stepper of Transact-SQL procedures and
// triggers. A host opens the library, keeps one debugger record per object
// it steps and hands every stepping call that record; procstep writes its
// diagnostics to the host's output function, whose variable the host owns.
#pragma once

#include <bigtext/big_text_types.h>
#include <parseforest/parseforest.h>
#include <procstep/procstep_export.h>
#include <schemagen/script_params.h>
#include <sqlport/sqlport.h>
#include <symstore/sym_store.h>
#include <win/types.h>

#include <cstdint>

// One step-into cell: an argument or @@-value passed from a parent record.
struct sSTEPINTOcell;

// The debugger record of one stepped procedure or trigger. The host
// allocates it; procstep fills it and releases what it allocated into it.
struct sQVDBG {
  // Identity and setting.
  sQVDBG* Parent;
  int32_t Depth;
  char ServerName[31];
  char DatabaseName[31];
  char OwnerName[31];
  char ObjectName[31];
  char* ObjectText;
  int32_t ObjectId;
  char Kind;  // 'P' procedure, 'T' trigger, '*' not initialised
  DBPROCESS* DbProc;
  int32_t TSqlVersion;
  OutputCallback* OutputFnVar;
  int32_t HasCaseMap;
  hmap_handle CaseMap;
  int32_t ProcId;
  int32_t NestLevel;
  tbl_symb* SymbolTable;
  char ErrorAlias[31];
  char RowCountAlias[31];
  char TranCountAlias[31];

  // Step state.
  int32_t Running;
  int32_t CurrentInstrNo;
  int32_t NextInstrNo;
  int32_t Signature;
  int32_t NextPointFixed;
  int32_t StartLine;
  int32_t StartColumn;
  int32_t EndLine;
  int32_t EndColumn;
  int32_t TestResult;
  int32_t TestReceived;
  int32_t ReturnStatus;
  int32_t ReturnReceived;
  int32_t ErrorRaised;

  // Stepping into a called procedure or a fired trigger.
  int32_t SPCellsBound;
  int32_t StepIntoSPAllowed;
  char CallableSPName[62];
  char CallableSPBase[31];
  char ReturnStatusVar[31];
  int32_t HasReturnStatusVar;
  int32_t ChildReturnStatus;
  int32_t ChildReturnReceived;
  int32_t TRCellsBound;
  int32_t StepIntoTRAllowed;
  int32_t ModifiedTableId;
  char ModifiedTableName[62];
  char FireableTRName[62];
  char FireableTRBase[31];
  char TriggerOps[13];
  int32_t FakeTriggerNo;
  char TriggerList[472];
  tbl_symb* UpdatedColumns;
  int32_t OnInsertExecute;
  int32_t InTrigger;

  // Options and counters.
  int32_t NestedTriggersAllowed;
  int32_t SelfRecursion;
  int32_t TriggersSet;
  int32_t RowCountSet;
  int32_t TrRowCount;
  int32_t StepIntoAborted;
  sSTEPINTOcell* CellsHead;
  sSTEPINTOcell* CellsTail;

  // Syntax tree and instructions.
  int32_t InstrNumbered;
  HGLOBAL InstrArrayHandle;
  TSQL_ELT** InstrArray;
  int32_t ParseState;
  int32_t ParseErrorPos1;
  int32_t ParseErrorPos2;
  int32_t ParseErrorPos3;
  int32_t ParseResources;
  TSQLinfo ParseInfo;

  // Generated code and the rest.
  HGLOBAL BeforeCodeHandle;
  uint32_t BeforeCodeSize;
  char* BeforeCode;
  HGLOBAL AfterCodeHandle;
  uint32_t AfterCodeSize;
  char* AfterCode;
  HGLOBAL FinishCodeHandle;
  uint32_t FinishCodeSize;
  char* FinishCode;
  int32_t MaxPrecision;
  int32_t CursorCount;
};

// Kind flags of a symbol.
enum : uint32_t {
  SYMB_LOCVAR = 0x2,          // local variable of the object
  SYMB_GLBVAR = 0x4,          // @@-global variable
  PARAM_DEFAULT = 0x8,        // parameter with a default value
  PARAM_MNDTORY = 0x10,       // parameter without a default value
  PARAM_ASSIGNED = 0x20,      // parameter that holds a value
  PARAM_IN = 0x40,            // input parameter
  PARAM_IN_OUT = 0x80,        // OUTPUT parameter
  SYMB_TMP_TABLE = 0x100,     // #table
  SYMB_CURSOR = 0x200,        // cursor
  SYMB_EXTERN = 0x400,        // parameter name of a called procedure
  SYMB_LOOKS_GLB = 0x800,     // name very similar to a server global variable
  SYMB_ALTERABLE = 0x1000,    // variable passed as an EXEC argument value
  SYMB_INVOLVED = 0x2000,     // occurs in the current step's statement
  SYMB_EXCLUDED = 0x4000,     // does not occur in it
  TYPE_STRING = 0x8000,       // character string
  TYPE_BINARY = 0x10000,      // binary
  TYPE_DATETIME = 0x20000,    // date and time
  TYPE_TEXT = 0x40000,        // text
  TYPE_IMAGE = 0x80000,       // image
  CURS_WITH_LVAR = 0x100000,  // cursor declared with local variables
  CURS_WITH_GVAR = 0x200000,  // cursor declared with global variables
  CURS_IS_OPENED = 0x400000,  // cursor open
  SYMB_PARAM = 0xF8,          // any of the five PARAM_* flags
};

// Commands of the symbol enumerations.
enum : int32_t { GET_STOP = 0, GET_1ST = 1, GET_NEXT = 2 };

extern "C" {

// ---- library life cycle ----------------------------------------------------
// Opens the library (counted) with the address of the host's output-function
// variable (may be null), the trace flag and the test switch: 1, or 0 when
// the first opening failed in part.
PROCSTEP_EXPORT int32_t QVdbg_OpenLibrary(OutputCallback* outputFnVar, int32_t trace, int32_t test);
// Closes one opening; the last one releases everything: 1, or 0 when the
// last closing met a failure.
PROCSTEP_EXPORT int32_t QVdbg_CloseLibrary(OutputCallback* outputFnVar);
// Bytes in use by the library's memory handlers, or -1 when none is
// allocated.
PROCSTEP_EXPORT int32_t QVdbg_GetRAMusage(void);
// Allocations not yet given back by the symbol and cell handlers, or -1
// when no handler is allocated.
PROCSTEP_EXPORT int32_t QVdbg_GetRAMbalance(void);
// Kept for hosts; has no effect.
PROCSTEP_EXPORT void QVdbg_ReportLeaks(int32_t ignored);

// ---- accessors ---------------------------------------------------------------
// The library's module handle.
PROCSTEP_EXPORT HINSTANCE QVdbg_GetDLLinstance(void);
// The shared text "<HPSTR_ERROR>" that the symbol getters return for a
// missing record or symbol; compare pointers with it.
PROCSTEP_EXPORT char* QVdbg_HPSTR_ERROR(void);

// ---- object start and step batches -------------------------------------------
// Sizes of the library's step-batch texts, terminator included: a piece or
// a batch that would not fit fails the call with message 23.
enum : int32_t { QVDBG_BATCH_TEXT_SIZE = 65536 };

// Puts the record back to the beginning of its object, collects its symbols
// from one parse and, for an object stepped into, binds what its parent
// passes; the cleanup code (or null) goes through *cleanupCode and stays the
// library's until the next start, exit or closing. 1, or 0 on failure; a
// refused step into is a success with StepIntoAborted set.
PROCSTEP_EXPORT int32_t QVdbg_Start(sQVDBG* record, char** cleanupCode);
// The batch that runs the record's current step (text null) or an ad-hoc
// text in the object's context (an empty text: an empty batch), with the
// record's before and after code, the instruction's own text, the batch's
// kind flags and its pieces (header, query, the two footers; the eighth and
// twelfth outs receive null) and the number of truncation lines in the
// header. Every out given is cleared first; the texts are the library's
// until the next call. Null on failure, with the flags 0.
PROCSTEP_EXPORT char* QVdbg_GetNextStepText(sQVDBG* record, char* text, char** beforeCode, char** afterCode,
                                            char** instructionText, uint32_t* flags, char** header,
                                            char** unused8, char** query, char** footer1, char** footer2,
                                            char** unused12, int32_t* truncationLines);

// ---- step points -------------------------------------------------------------
// The next step point of the record: the signature (TSQL_LABEL_ABSTRACT at
// the end of the object), the instruction number (0 at the end) and the
// positions of its start and end (-1 at the end): 1, or 0 on failure.
PROCSTEP_EXPORT int32_t QVdbg_GetNextStepPoints(sQVDBG* record, int32_t* signature, int32_t* instrNo,
                                                int32_t* startLine, int32_t* startColumn, int32_t* endLine,
                                                int32_t* endColumn);
// Makes the instruction at the text position the next one: 1, or 0 when no
// instruction is there.
PROCSTEP_EXPORT int32_t QVdbg_SetNextStepPoint(sQVDBG* record, int32_t line, int32_t column);
// The number of the instruction at the text position: 0 when none is
// there, -1 on failure.
PROCSTEP_EXPORT int32_t QVdbg_GetInstrNoFromStepPoint(sQVDBG* record, int32_t line, int32_t column);
// The start of the instruction that textually follows the next one (-1, -1
// when none follows): 1, or 0 on failure with -1, -1.
PROCSTEP_EXPORT int32_t QVdbg_GetFollowingInstrPoint(sQVDBG* record, int32_t* line, int32_t* column);

// ---- stepping into -----------------------------------------------------------
// The step-into decisions of the record's last step point (0 or empty texts
// before any step point and after the end). Texts stay the record's until
// its next step point, reset or exit; a null record gives 0 or null.
// 1 when the child record's start refused the arguments of its call.
PROCSTEP_EXPORT int32_t QVdbg_IsStepIntoAborted(sQVDBG* record);
// 1 at an INSERT ... EXECUTE of a procedure.
PROCSTEP_EXPORT int32_t QVdbg_IsOnAnInsertExecute(sQVDBG* record);
// 1 when the procedure an EXECUTE calls may be stepped into.
PROCSTEP_EXPORT int32_t QVdbg_IsStepIntoSPallowed(sQVDBG* record);
// That procedure: "owner.procedure" or "procedure".
PROCSTEP_EXPORT char* QVdbg_GetCallableSPname(sQVDBG* record);
// Its database when the call named one, else empty.
PROCSTEP_EXPORT char* QVdbg_GetCallableSPbase(sQVDBG* record);
// 1 when the trigger the statement fires may be stepped into; *triggerList
// receives the table's trigger list ("[db..trigger/(letters)]" entries,
// "KO" when the look-up failed) in every case. 0 after message 17 for a
// null triggerList.
PROCSTEP_EXPORT int32_t QVdbg_IsStepIntoTRallowed(sQVDBG* record, char** triggerList);
// The modified table of the chosen trigger: "owner.table" or "table".
PROCSTEP_EXPORT char* QVdbg_GetModifiedTAname(sQVDBG* record);
// The chosen trigger, prefixed with the table's owner when it had one.
PROCSTEP_EXPORT char* QVdbg_GetFireableTRname(sQVDBG* record);
// The database of the table and trigger when the table was named with one.
PROCSTEP_EXPORT char* QVdbg_GetFireableTRbase(sQVDBG* record);

// Sizes of the host's buffers (terminator included): the interface
// procedure holds a step batch of up to 65,536 bytes and its head; the fake
// trigger of a table of 255 columns fits its buffer.
enum : uint32_t { QVDBG_INTERFACE_SP_SIZE = 65536 + 512, QVDBG_FAKE_TR_SIZE = 65536 };
// Writes into `buffer` (QVDBG_FAKE_TR_SIZE bytes) the fake trigger
// "QVdbg_TR#number" that stands in for the trigger the record's INSERT,
// UPDATE or DELETE fires, its work tables numbered `tablesNumber`; *before
// and *after receive the code that creates and drops those tables. 1, or 0
// with the buffer empty and both null. A ROLLBACK of the stepped trigger
// is sent as "ROLLBACK TRAN qvdbg_trigger_start_savepoint", a savepoint
// that the host creates.
PROCSTEP_EXPORT int32_t QVdbg_GetFakeTRtext(sQVDBG* record, int32_t number, int32_t tablesNumber,
                                            char* buffer, char** before, char** after);

// Writes into `buffer` (QVDBG_INTERFACE_SP_SIZE bytes) the interface
// procedure "QVdbg_SP#number" that runs the record's current step batch
// (its EXECUTE, INSERT, UPDATE or DELETE) at the record's nesting level;
// *flags, *before and *after (each may be null) receive the batch's kind
// flags and its before and after code. 1, or 0 with the buffer empty, the
// flags 0 and the texts null.
PROCSTEP_EXPORT int32_t QVdbg_GetInterfaceSPtext(sQVDBG* record, int32_t number, char* buffer,
                                                 uint32_t* flags, char** before, char** after);
// *aliased receives 1 when cursor names of the record's tree carry aliases
// (always 0 on the Microsoft servers); the record's tree is loaded: 1, or 0.
PROCSTEP_EXPORT int32_t QVdbg_AreSomeCursorsAliased(sQVDBG* record, int32_t* aliased);
// *exists receives 1 when cursors of the object are declared with
// variables: 1, or 0.
PROCSTEP_EXPORT int32_t QVdbg_ExistsCursorsWithVars(sQVDBG* record, int32_t* exists);
// Ends the debugging of the record: a called procedure's OUTPUT arguments
// and return status, and the @@-values (a fired trigger's @@rowcount), go
// to the parent; *cleanup receives the object's cleanup code (null when
// there is none), valid until the next start, exit or last closing. The
// record is released and reset whatever fails: 1, or 0 (a null cleanup
// address included).
PROCSTEP_EXPORT int32_t QVdbg_Exit(sQVDBG* record, char** cleanup);

// ---- results of a step -------------------------------------------------------
// Hands back one special result column of the step's batch: "Test" (0, 1 or
// NULL), "Return" (a status; NULL is warned about) or a fake trigger's
// "U(key)" flag (0, 1 or NULL) for a trigger record: 1, or 0.
PROCSTEP_EXPORT int32_t QVdbg_SetResultValue(sQVDBG* record, const char* column, const char* value);
// Parses the text on its own and sets *found to 1 when it holds an element
// the search mode and label sets (ended by 0x80000003) select; afterwards no
// record's tree is loaded. 1, or 0 (a text that does not parse included).
PROCSTEP_EXPORT int32_t QVdbg_SearchForSignatures(sQVDBG* record, const char* text, int32_t* found,
                                                  int32_t mode, const uint32_t* labels,
                                                  const uint32_t* labels2);

// ---- symbols -----------------------------------------------------------------
// Enumerates the record's own symbols whose kind shares a flag with `mask`
// (0: every name): GET_1ST takes a free entry (its number into *entry),
// GET_NEXT gives the next name, null at the end; GET_STOP frees the entry and
// gives null, or the pointer value 1 when the entry is not the record's.
PROCSTEP_EXPORT char* QVdbg_EnumObjectSymbols(int32_t* entry, sQVDBG* record, int32_t command, uint32_t mask);
// The same, listing the symbols whose kind holds every flag of `mask`.
PROCSTEP_EXPORT char* QVdbg_EnumObjectSymbolsExact(int32_t* entry, sQVDBG* record, int32_t command,
                                                   uint32_t mask);
// Sets the kind of the symbol seen from the record: 1, or 0 without data.
PROCSTEP_EXPORT int32_t QVdbg_SetSymbolKind(sQVDBG* record, const char* name, uint32_t kind);
// Adds flags to the symbol's kind: 1, or 0 without data.
PROCSTEP_EXPORT int32_t QVdbg_AddKindToSymbol(sQVDBG* record, const char* name, uint32_t kind);
// Removes flags from the symbol's kind: 1, or 0 without data.
PROCSTEP_EXPORT int32_t QVdbg_SubKindFromSymbol(sQVDBG* record, const char* name, uint32_t kind);
// The symbol's kind, 0 without data.
PROCSTEP_EXPORT uint32_t QVdbg_GetSymbolKind(sQVDBG* record, const char* name);
// The parameter's position number, -1 without data.
PROCSTEP_EXPORT int32_t QVdbg_GetParamNumber(sQVDBG* record, const char* name);
// The name under which the object's table holds the @@-global (letter case
// aside), or null.
PROCSTEP_EXPORT char* QVdbg_GetNameOfRealGlobVar(sQVDBG* record, const char* name);
// Sets the @@rowcount with which a fired trigger starts: 1, or 0 for a
// negative count.
PROCSTEP_EXPORT int32_t QVdbg_Set_TR_RowCountValue(sQVDBG* record, int32_t rowCount);
// That @@rowcount; -2 for a null record.
PROCSTEP_EXPORT int32_t QVdbg_Get_TR_RowCountValue(sQVDBG* record);
// Stores the symbol's persistency flag: 1, or 0 without data.
PROCSTEP_EXPORT int32_t QVdbg_SetSymbolPersistencty(sQVDBG* record, const char* name, int32_t persistency);

// ---- datatypes -----------------------------------------------------------------
// Stores the symbol's declared datatype (null: none), rewritten in place
// through the record's case map, then its basic type: 1, or 0.
PROCSTEP_EXPORT int32_t QVdbg_SetSymbolDatatype(sQVDBG* record, const char* name, char* datatype);
// The symbol's declared datatype, null when none is stored; "<HPSTR_ERROR>"
// for a null record or a symbol without data.
PROCSTEP_EXPORT char* QVdbg_GetSymbolDatatype(sQVDBG* record, const char* name);
// The system datatype behind the declared one, likewise.
PROCSTEP_EXPORT char* QVdbg_GetSymbolBasicType(sQVDBG* record, const char* name);
// Checks the syntax of a value proposed for a symbol (the name is not used;
// the value is rewritten in place through the case map): the syntax
// library's result, its four outputs copied to those given (-1 otherwise).
PROCSTEP_EXPORT int32_t QVdbg_ChkSymbolProposedValue(sQVDBG* record, const char* name, char* value,
                                                     int32_t* out1, int32_t* out2, int32_t* out3,
                                                     int32_t* out4);
// The data length of the symbol's current char(n) value, kept on the value's
// owner (-1 for another basic type): 1, or 0 (a negative length included).
PROCSTEP_EXPORT int32_t QVdbg_SetSymbolCharLength(sQVDBG* record, const char* name, int32_t length);

// ---- values --------------------------------------------------------------------
// Stores the symbol's value text (null: none) on the owner of its value;
// @@procid and @@nestlevel set the record's numbers (the text is trimmed in
// place) and a char(n) value is padded to its data length: 1, or 0.
PROCSTEP_EXPORT int32_t QVdbg_SetSymbolValue(sQVDBG* record, const char* name, char* value);
// The symbol's value text, null when it has none; "<HPSTR_ERROR>" for a null
// record, a symbol without data or a broken chain of maps.
PROCSTEP_EXPORT char* QVdbg_GetSymbolValue(sQVDBG* record, const char* name);
// 1 when the symbol owns its value (always for @@procid and @@nestlevel),
// 0 when it is mapped or has no data.
PROCSTEP_EXPORT int32_t QVdbg_SymbolOwnsItsValue(sQVDBG* record, const char* name);
// The name of the object's symbol that owns the value, or null;
// "<HPSTR_ERROR>" for a null record.
PROCSTEP_EXPORT char* QVdbg_WhatSymbolOwnsTheValue(sQVDBG* record, const char* name);

// ---- records and their parse ------------------------------------------------
// Makes the host's record the debugger record of a procedure ('P') or
// trigger ('T'): the output-function address, a live connection, the T-SQL
// version (1 to 5), the qualified name, the object id, the object's text
// (used in place and mapped through the case map; it must stay valid until
// the record's exit), the parent record or null, the server's maximum
// precision, its version text, whether it ignores case and its case-map
// text. 1, or 0 with the record reset.
PROCSTEP_EXPORT int32_t QVdbg_Init(sQVDBG* record, OutputCallback* outputFnVar, DBPROCESS* connection,
                                   int32_t tsqlVersion, unsigned char kind, const char* qualifiedName,
                                   int32_t objectId, char* objectText, sQVDBG* parent, int32_t maxPrecision,
                                   const char* versionText, int32_t caseInsensitive, const char* caseMapText);
// The outcome of the record's last parse, through each pointer given: its
// state, the three error positions and the state of its resources. 1, or 0
// for a null record.
PROCSTEP_EXPORT int32_t QVdbg_GetParsingSentence(sQVDBG* record, int32_t* state, int32_t* position1,
                                                 int32_t* position2, int32_t* position3, int32_t* resources);

// ---- debugger options ------------------------------------------------------------
// The emulated options of the record's object (any non-zero value is ON),
// each setter writing its message line first: 1, or 0 for a null record.
PROCSTEP_EXPORT int32_t QVdbg_AllowNestedTriggers(sQVDBG* record, int32_t allowed);
PROCSTEP_EXPORT int32_t QVdbg_SetSelfRecursion(sQVDBG* record, int32_t on);
PROCSTEP_EXPORT int32_t QVdbg_SetTriggers(sQVDBG* record, int32_t on);
// 0 turns the row count off.
PROCSTEP_EXPORT int32_t QVdbg_SetRowCount(sQVDBG* record, int32_t count);
// The option's value into *value: 1, or 0 for a null record or pointer.
PROCSTEP_EXPORT int32_t QVdbg_AreNestedTriggersAllowed(sQVDBG* record, int32_t* allowed);
PROCSTEP_EXPORT int32_t QVdbg_IsSelfRecursionSet(sQVDBG* record, int32_t* on);
PROCSTEP_EXPORT int32_t QVdbg_AreTriggersSet(sQVDBG* record, int32_t* on);
PROCSTEP_EXPORT int32_t QVdbg_IsRowCountSet(sQVDBG* record, int32_t* count);

// ---- callbacks found by the tree libraries through their names --------------
// Drops the loaded tree; the syntax-tree library calls it.
PROCSTEP_EXPORT void QVdbg_R7AvoCleanup_Callback(void);
// Numbers one instruction node of the loaded tree.
PROCSTEP_EXPORT int32_t QVdbg_NthInstruction_Callback(TSQL_ELT* element, signed char code);
// Enters one parameter or local variable declaration as a symbol.
PROCSTEP_EXPORT int32_t QVdbg_ParamOrVar_Callback(TSQL_ELT* element, signed char code);
// Marks, stamps or records one argument of an EXECUTE.
PROCSTEP_EXPORT int32_t QVdbg_ParametersAtSPexec_Callback(TSQL_ELT* element, signed char code);
// Applies one SET statement of the searched tree to the searching record.
PROCSTEP_EXPORT int32_t QVdbg_OptionSet_Callback(TSQL_ELT* element, signed char code);
// Writes one leaf while procstep writes a tree back (a null output resets
// the writer), never past the capacity.
PROCSTEP_EXPORT void QVdbg_AppendToken_Callback(char* output, TSQL_ELT* leaf, size_t capacity);
// Notes a match of the signature search.
PROCSTEP_EXPORT int32_t QVdbg_SignatureMatch_Callback(TSQL_ELT* element, signed char code);
// Handles the #tables one CREATE TABLE, INTO clause or DROP TABLE names.
PROCSTEP_EXPORT int32_t QVdbg_TableCreateOrDrop_Callback(TSQL_ELT* element, signed char code);
// Gives one variable of a DECLARE passed over the value NULL when it has
// none.
PROCSTEP_EXPORT int32_t QVdbg_LocVarDeclaration_Callback(TSQL_ELT* element, signed char code);
// Keeps the debugger's picture of the cursor one DECLARE, OPEN, CLOSE or
// DEALLOCATE names.
PROCSTEP_EXPORT int32_t QVdbg_HandleCursors_Callback(TSQL_ELT* element, signed char code);
// Checks one aliased cursor name of the loaded tree against the names met
// before it; the output is not used.
PROCSTEP_EXPORT void QVdbg_AddAssoc_Callback(char* output, TSQL_ELT* leaf, size_t capacity);

}  // extern "C"
