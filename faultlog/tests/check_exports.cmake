# Checks the dynamic symbols of libfaultlog.so with `nm -D`: every name of
# its interface is defined, and every defined name belongs to faultlog.
# Usage: cmake -DLIBRARY=<path> -DNM=<nm> -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

set(required
  FaultLogDLL_RegisterTowardsDll FaultLogDLL_AddError FaultLogDLL_GetError FaultLogDLL_GetErrorsCount
  FaultLogDLL_SetCallbackOnErrorFct FaultLogDLL_GetCallbackOnErrorFct FaultLogDLL_PushMarker
  FaultLogDLL_PopMarker FaultLogDLL_GetTopMarkerText FaultLogDLL_GetStackDump FaultLogDLL_TurnTraceOn
  FaultLogDLL_GetTraceFunction FaultLogDLL_TurnTraceOff
  "CErrorDescription::CErrorDescription(int, char const*, char const*, int, char const*, int)"
  "CErrorDescription::~CErrorDescription()"
  "CErrorDescription::operator new(unsigned long)"
  "CErrorDescription::operator delete(void*)"
  "CErrorDescription::AllocCleanedFileName(char const*)"
  "CErrorHandler::CErrorHandler()" "CErrorHandler::GetError(char const*, int)"
  "CMarkerDescription::CMarkerDescription(int, char const*, char const*, int)"
  "CMarkerDescription::~CMarkerDescription()" "CMarkerDescription::RemovePath(char const*)"
  "CMarkersStack::CMarkersStack()" "CMarkersStack::PushMarker(CMarkerDescription*)"
  "vtable for CErrorDescription" "typeinfo for CMarkerDescription")

string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(name IN LISTS required)
  list(FIND names "${name}" found)
  if(found EQUAL -1)
    message(SEND_ERROR "not exported: ${name}")
  endif()
endforeach()

# Allowed: the FaultLogDLL_ functions, the four classes (members, vtables,
# typeinfo), the test hooks, the linker's own section markers and the
# sanitizers' markers of exported data.
set(allowed
  "^FaultLogDLL_[A-Za-z]+$"
  "^(vtable for |typeinfo for |typeinfo name for )?(CErrorDescription|CErrorHandler|CMarkerDescription|CMarkersStack)"
  "^faultlog::[A-Za-z]+ForTesting\\("
  "^(_init|_fini|_edata|_end|__bss_start)$"
  "^__odr_asan\\._ZN17CErrorDescription")
foreach(name IN LISTS names)
  set(ok FALSE)
  foreach(pattern IN LISTS allowed)
    if(name MATCHES "${pattern}")
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    message(SEND_ERROR "exported but not faultlog's: ${name}")
  endif()
endforeach()
list(LENGTH names count)
message(STATUS "${count} exported names checked")
