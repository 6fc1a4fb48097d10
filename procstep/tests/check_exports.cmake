# Checks the dynamic symbols of libprocstep.so with `nm -D`: every function
# of its interface is defined, and nothing else is.
# Usage: cmake -DLIBRARY=<path> -DNM=<nm> -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

set(interface
  QVdbg_OpenLibrary QVdbg_CloseLibrary QVdbg_GetRAMusage QVdbg_GetRAMbalance QVdbg_ReportLeaks
  QVdbg_GetDLLinstance QVdbg_HPSTR_ERROR
  QVdbg_EnumObjectSymbols QVdbg_EnumObjectSymbolsExact QVdbg_SetSymbolKind QVdbg_AddKindToSymbol
  QVdbg_SubKindFromSymbol QVdbg_GetSymbolKind QVdbg_GetParamNumber QVdbg_GetNameOfRealGlobVar
  QVdbg_Set_TR_RowCountValue QVdbg_Get_TR_RowCountValue QVdbg_SetSymbolPersistencty
  QVdbg_SetSymbolDatatype QVdbg_GetSymbolDatatype QVdbg_GetSymbolBasicType QVdbg_ChkSymbolProposedValue
  QVdbg_SetSymbolCharLength
  QVdbg_SetSymbolValue QVdbg_GetSymbolValue QVdbg_SymbolOwnsItsValue QVdbg_WhatSymbolOwnsTheValue)
list(APPEND interface
  QVdbg_Init QVdbg_GetParsingSentence QVdbg_R7AvoCleanup_Callback QVdbg_NthInstruction_Callback
  QVdbg_ParamOrVar_Callback QVdbg_ParametersAtSPexec_Callback)
list(APPEND interface
  QVdbg_GetNextStepPoints QVdbg_SetNextStepPoint QVdbg_GetInstrNoFromStepPoint QVdbg_GetFollowingInstrPoint)
list(APPEND interface
  QVdbg_AllowNestedTriggers QVdbg_SetSelfRecursion QVdbg_SetTriggers QVdbg_SetRowCount
  QVdbg_AreNestedTriggersAllowed QVdbg_IsSelfRecursionSet QVdbg_AreTriggersSet QVdbg_IsRowCountSet
  QVdbg_OptionSet_Callback QVdbg_TableCreateOrDrop_Callback QVdbg_AppendToken_Callback
  QVdbg_LocVarDeclaration_Callback QVdbg_HandleCursors_Callback)
list(APPEND interface
  QVdbg_IsStepIntoAborted QVdbg_IsOnAnInsertExecute QVdbg_IsStepIntoSPallowed QVdbg_GetCallableSPname
  QVdbg_GetCallableSPbase QVdbg_IsStepIntoTRallowed QVdbg_GetModifiedTAname QVdbg_GetFireableTRname
  QVdbg_GetFireableTRbase QVdbg_GetFakeTRtext QVdbg_SetResultValue QVdbg_SearchForSignatures
  QVdbg_SignatureMatch_Callback QVdbg_Exit QVdbg_GetInterfaceSPtext QVdbg_AreSomeCursorsAliased
  QVdbg_ExistsCursorsWithVars)
list(APPEND interface QVdbg_Start QVdbg_GetNextStepText QVdbg_AddAssoc_Callback)

string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(name IN LISTS interface)
  list(FIND names "${name}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "not exported: ${name}")
  endif()
endforeach()

# Besides the interface only the linker's own section markers may appear.
foreach(name IN LISTS names)
  list(FIND interface "${name}" found)
  if(found EQUAL -1 AND NOT name MATCHES "^(_init|_fini|_edata|_end|__bss_start)$")
    message(SEND_ERROR "exported but not procstep's interface: ${name}")
  endif()
endforeach()
list(LENGTH names count)
message(STATUS "${count} exported names checked")
