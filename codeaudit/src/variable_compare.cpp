// Variable analysis: each use resolved against the declarations, then the
// unused, undeclared and assigned global variables.
#include <codeaudit/parameters.h>
#include <codeaudit/variables.h>
#include <codeaudit/verification.h>

#include "assignment_context.h"
#include "message_ids.h"
#include "run_state.h"
#include "variable_names.h"
#include "variable_tables.h"

namespace codeaudit {
namespace {

// The host's report switches, nonzero meaning on; they gate the messages, and declaration also
// gates the marking of a declaration as global.
struct Flags {
  int32_t declaration;
  int32_t use;
  int32_t initialisation;
};

bool Before(int32_t line, int32_t column, int32_t otherLine, int32_t otherColumn) {
  return line < otherLine || (line == otherLine && column < otherColumn);
}

// VerifyItIsAParam answers 0 for a match, hence the comparison.
bool CalledProcedureParameter(const UsedVariable& use) { return VerifyItIsAParam(use.leaf, use.name) == 0; }

// A later declaration of the name at the use's own place makes the use
// that declaration's leaf.
bool IsRepeatedDeclarationLeaf(size_t declaration, const UsedVariable& use) {
  GlobalTable<DeclaredVariable>& declared = DeclaredVariables();
  for (size_t k = declaration + 1; k < declared.count(); ++k) {
    const DeclaredVariable& later = declared[k];
    if (!SameVariableName(later.name, use.name)) continue;
    if (later.line == use.line && later.column == use.column) return true;
    // Stopping here relies on declarations being entered in text order: once one lies beyond the
    // use, none after it can share the use's place.
    if (Before(use.line, use.column, later.line, later.column)) return false;
  }
  return false;
}

// Applies the first rule that fits a declaration of the use's name; false
// when none fits and the next declaration is to be tried.
bool ResolveAgainst(UsedVariable& use, size_t index, const Flags& flags) {
  DeclaredVariable& declaration = DeclaredVariables()[index];
  // A declaration already settled in one of these states passes it on without a second message.
  switch (declaration.state) {
    case kVarDeclaredParameter:
      use.state = kVarParameterUse;
      return true;
    case kVarBeforeDeclaration:
      use.state = kVarBeforeDeclaration;
      return true;
    case kVarUsed:
      use.state = kVarUsed;
      return true;
  }
  bool useFirst = Before(use.line, use.column, declaration.line, declaration.column);
  if (use.state == kVarGlobal && declaration.state != kVarGlobal) {
    if (flags.declaration != 0) {
      if (useFirst) {
        AddFormattedMessage(kMsgE188, declaration.line, declaration.column);
        CountError();
      } else {
        AddFormattedMessage(kMsgW187, declaration.line, declaration.column);
      }
      // Marked global so that the next global use of the name does not repeat E188 or W187 for
      // this declaration.
      declaration.state = kVarGlobal;
    }
    return true;
  }
  if (use.line == declaration.line && use.column == declaration.column) {
    use.state = declaration.state;
    // The link lets a later pass ask whether this declaration was used after all: a leaf at 1:9
    // that stands for declaration 0 stores 0, and W185 follows only if entry 0 is still unresolved
    // then.
    if (declaration.state == kVarUnresolved) use.declaration = static_cast<int32_t>(index);
    return true;
  }
  if (useFirst) {
    declaration.state = kVarBeforeDeclaration;
    use.state = kVarBeforeDeclaration;
    if (flags.use != 0) {
      AddFormattedMessage(kMsgE182, use.line, use.column, declaration.line);
      CountError();
    }
    return true;
  }
  // A repeated or global declaration cannot take the use, so Resolve goes on to the next one of
  // the same name.
  if (declaration.state != kVarUnresolved) return false;
  if (declaration.repeatedLater != 0 && IsRepeatedDeclarationLeaf(index, use)) use.state = kVarRepeated;
  if (use.state == kVarUnresolved) {
    use.state = kVarUsed;
    // A parameter name in a procedure call resolves the use but leaves the declaration unresolved,
    // so the variable can still be reported as unused.
    if (!CalledProcedureParameter(use)) {
      declaration.state = kVarUsed;
      // Runs for the first counted use only: the declaration is kVarUsed from here on, and later
      // uses return from the switch above.
      if (flags.initialisation != 0) LookWichTypeOfUse(use.leaf, use.name, 0);
    }
  }
  return true;
}

// Without a fitting declaration the use keeps its state, which the undeclared check reads later.
void Resolve(UsedVariable& use, const Flags& flags) {
  GlobalTable<DeclaredVariable>& declared = DeclaredVariables();
  for (size_t i = 0; i < declared.count(); ++i) {
    if (SameVariableName(declared[i].name, use.name) && ResolveAgainst(use, i, flags)) return;
  }
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

void CompareVariableUsedAndDeclaration(const char* parameterText, const char* globalText,
                                       int32_t declarationFlag, int32_t useFlag, int32_t initialisationFlag) {
  const Flags flags{declarationFlag, useFlag, initialisationFlag};
  GlobalTable<UsedVariable>& used = UsedVariables();
  for (size_t i = 0; i < used.count(); ++i) {
    UsedVariable& use = used[i];
    if (InParameterText(parameterText, use.name)) {
      use.state = kVarParameterUse;
      continue;
    }
    if (use.state == kVarUnresolved && InGlobalText(globalText, use.name)) use.state = kVarGlobal;
    Resolve(use, flags);
  }
  // Needs the finished first pass, since a declaration counts as unused only after every use has
  // had its chance to mark it.
  if (declarationFlag != 0 || useFlag != 0) {
    for (size_t i = 0; i < used.count(); ++i) {
      UsedVariable& use = used[i];
      if (use.declaration >= 0) {
        // The declaration's own leaf: its variable was never used.
        if (DeclaredVariables()[use.declaration].state == kVarUnresolved && useFlag != 0)
          AddFormattedMessage(kMsgW185, use.line, use.column);
      } else if (use.state == kVarUnresolved && !CalledProcedureParameter(use) && declarationFlag != 0) {
        AddFormattedMessage(kMsgE184, use.line, use.column);
        CountError();
      }
    }
  }
  if (useFlag != 0) {
    for (size_t i = 0; i < used.count(); ++i) {
      UsedVariable& use = used[i];
      if (use.state == kVarGlobal && !CalledProcedureParameter(use)) LookWichTypeOfUse(use.leaf, use.name, 1);
    }
  }
}

// Mode 0 warns with W183 when the leaf does not assign the name, mode 1 raises E186 when it does;
// other combinations stay silent.
void LookWichTypeOfUse(TSQL_ELT* leaf, const char* name, int32_t mode) {
  bool assigned = IsAssignedName(leaf, name);
  if (mode == 0 && !assigned) {
    SetMessage(kMsgW183, leaf);
  } else if (mode == 1 && assigned) {
    SetMessage(kMsgE186, leaf);
    CountError();
  }
}

}  // extern "C"
