// The source texts of stored procedures, triggers and views as the target
// server keeps them, and the test that tells user datatypes from system
// types.
#pragma once

#include <schemagen/schemagen_export.h>

#include <cstdint>

extern "C" {

// The text of procedure ('P'), trigger ('T') or view ('V') `name` (an
// "owner.name" selects the owner) with every line end CR LF; NULL on
// failure. A non-zero `checkRows` lifts a row limit left on the connection
// when it cut the text. The text stays valid until the next call. The call
// (NULL, 0, '*', NULL, 0) releases it.
SCHEMAGEN_EXPORT const char* CreateDB_LoadOneObjText(void* connection, int32_t version, char kind,
                                                     const char* name, int32_t checkRows);
// 1 when `name` is a user-defined datatype, 0 for a system type or an ANSI
// synonym, -1 for a bad argument.
SCHEMAGEN_EXPORT int32_t CreateDB_IsDtpeAnUDT(const char* name);

}  // extern "C"
