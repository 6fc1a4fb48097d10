// Variable analysis: the local variables a procedure declares against every
// @ name it uses (E179 to E188, W183, W185, W187). Parameter and global
// names come from the host as texts in which each name is preceded and
// followed by a blank.
#pragma once

#include <codeaudit/codeaudit_export.h>
#include <parsecore/tree_element.h>

#include <cstdint>

extern "C" {

// The analysis of the procedure's tree. The declaration flag enables E180,
// E181, E184, E188 and W187; the use flag E182, E186 and W185; the
// initialisation flag W183. 1, or 0 when the declarations cannot be found.
CODEAUDIT_EXPORT int32_t TreatVariables(TSQL_ELT* tree, const char* parameterText, const char* globalText,
                                        int32_t declarationFlag, int32_t useFlag, int32_t initialisationFlag);
// Collects the declared variables of every DECLARE list (check kind 51);
// 1, or 0 (the table freed) when the search fails.
CODEAUDIT_EXPORT int32_t GetVariableList(TSQL_ELT* tree, const char* parameterText);
// Enters the variable that the declared element names (its first leaf);
// names over 30 characters are not entered.
CODEAUDIT_EXPORT void AddAVariable(int32_t treeId, TSQL_ELT* declared);
// E181 for every declaration that repeats an earlier one.
CODEAUDIT_EXPORT void GetMultiDeclarationOfVariable(int32_t declarationFlag);
// E180 for every declared variable named in the parameter text.
CODEAUDIT_EXPORT void GetVariablesDeclaredAsParameter(const char* parameterText, int32_t declarationFlag);
// Collects every @ name of the tree; 1, or -1 when the search fails.
CODEAUDIT_EXPORT int32_t FindLeavesInThisTree(TSQL_ELT* tree);
// Leaf-search callback: enters an identifier leaf that begins with "@"; 1.
CODEAUDIT_EXPORT int32_t LeafFoundInTree(TSQL_ELT* leaf, signed char signal);
// Enters one use; a name over 30 characters gives E179 at the leaf.
CODEAUDIT_EXPORT void AddAVariableUsed(const char* name, int32_t line, int32_t column, TSQL_ELT* leaf);
// Resolves the uses against the declarations, parameters and globals and
// adds the findings that the flags enable.
CODEAUDIT_EXPORT void CompareVariableUsedAndDeclaration(const char* parameterText, const char* globalText,
                                                        int32_t declarationFlag, int32_t useFlag,
                                                        int32_t initialisationFlag);
// Mode 0: W183 when the leaf is not an assigned name; mode 1: E186 when it is.
CODEAUDIT_EXPORT void LookWichTypeOfUse(TSQL_ELT* leaf, const char* name, int32_t mode);
// Allocate (100 entries) or grow by 100 entries the declared or the used
// table; 0 after a "Low Memory" box.
CODEAUDIT_EXPORT int32_t AllocateVariableMemory(void);
CODEAUDIT_EXPORT int32_t AllocateVariableUsedMemory(void);
// Free the declared or the used table.
CODEAUDIT_EXPORT void FreeVariableMemory(void);
CODEAUDIT_EXPORT void FreeVariableUsedMemory(void);

}  // extern "C"
