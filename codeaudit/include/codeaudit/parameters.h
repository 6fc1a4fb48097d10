// Parameter checks (input parameters without default, parameters not used,
// output parameters not assigned, input parameters assigned) and the
// qualification of the names of a DROP TABLE statement.
#pragma once

#include <codeaudit/codeaudit_export.h>
#include <parsecore/tree_element.h>
#include <win/types.h>

#include <cstdint>

extern "C" {

// One parameter of the procedure, filled by the host (336 bytes).
typedef struct PROC_PARAM {
  char name[74];
  char defaultValue[258];  // empty when the parameter has no default
  int32_t input;           // non-zero for an input parameter, 0 for an output one
} PROC_PARAM;

// One parameter found assigned (52 bytes). Names longer than 31 characters
// are kept cut to 31.
typedef struct PARAMETER_AFFECTATION {
  char name[32];
  int32_t input;
  int32_t useLine;  // first use that is not an assignment; 0, 0 when none
  int32_t useColumn;
  int32_t assignLine;  // first assignment (input parameters only)
  int32_t assignColumn;
} PARAMETER_AFFECTATION;

// One name of a DROP TABLE list.
typedef struct COMMA {
  int32_t separatorLine;  // the statement's first leaf for the first name, else its comma
  int32_t separatorColumn;
  int32_t dots;
  int32_t omittedOwner;  // non-zero when the name holds ".."
  int32_t dotLine;       // first dot
  int32_t dotColumn;
  int32_t nameLine;  // first character of the name
  int32_t nameColumn;
} COMMA;

static_assert(sizeof(PROC_PARAM) == 336 && sizeof(PARAMETER_AFFECTATION) == 52 && sizeof(COMMA) == 32,
              "host layouts");

// Check values of VerifyParameters.
enum { PARAM_CHECK_DEFAULTS = 2, PARAM_CHECK_USES = 4 };

// Qualified names of a DROP TABLE statement: W59, W58, E60. 1, or -1.
CODEAUDIT_EXPORT int32_t TreatDropTable(TSQL_ELT* dropTable);
// Number of commas in the element's packed text.
CODEAUDIT_EXPORT int32_t SearchCommaInTree(TSQL_ELT* element);
// Fills entries 1 on with the position of each comma and of the character
// after it. 1, or -1.
CODEAUDIT_EXPORT int32_t FillCommaInTree(TSQL_ELT* element, COMMA* commas);
// Counts the dots of each name and marks the names that hold "..". 1, or -1.
CODEAUDIT_EXPORT int32_t FindAllPoints(TSQL_ELT* element, COMMA* commas, int32_t entries);
// Adds the messages of each name by its dots. 1, or -1.
CODEAUDIT_EXPORT int32_t VerifyPoints(COMMA* commas, int32_t entries);

// Parameter checks over the procedure's tree: `checks` holds
// PARAM_CHECK_DEFAULTS and/or PARAM_CHECK_USES; `countPlus100` is the
// number of parameters plus 100; the first block holds the first 150
// records, the second the rest. 1, or 0 on failure.
CODEAUDIT_EXPORT int32_t VerifyParameters(TSQL_ELT* tree, int32_t checks, int32_t countPlus100, HGLOBAL first,
                                          HGLOBAL second);
// W11 for parameters[index] when it is an input parameter without default,
// on the line of that position.
// 1, or -1 when the message cannot be loaded (a full buffer drops it).
CODEAUDIT_EXPORT int32_t TreatParameters(PROC_PARAM* parameters, int32_t index);
// Finds the uses and assignments of one parameter; an assigned one is kept
// at table[*count]. 1, 0 when it occurs only once, -1 on failure.
CODEAUDIT_EXPORT int32_t OneParameterUsingInProc(TSQL_ELT* tree, const char* name, int32_t input,
                                                 int32_t index, PARAMETER_AFFECTATION* table, int32_t* count);
// W170 and W171 for the assigned input parameters. 1, or -1.
CODEAUDIT_EXPORT int32_t VerifyParametersAffectation(PARAMETER_AFFECTATION* table, int32_t count);
// The nearest element labelled `label` above the leaf when the leaf is the
// name that element assigns, else null.
CODEAUDIT_EXPORT TSQL_ELT* FoundThisFather(TSQL_ELT* leaf, uint32_t label, const char* name);
// 0 when the leaf is the parameter name of a called procedure's named
// argument, -1 when such an argument has no leaf, 1 otherwise.
CODEAUDIT_EXPORT int32_t VerifyItIsAParam(TSQL_ELT* leaf, const char* name);
// 1 when the leaf's text is the name under the run's sort map and case
// flag, else 0.
CODEAUDIT_EXPORT int32_t VerifyItIsTheParam(TSQL_ELT* leaf, const char* name);

}  // extern "C"
