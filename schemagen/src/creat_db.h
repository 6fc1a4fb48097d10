// Internal services of the CREAT_DB source file used by the other files.
#pragma once

#include <schemagen/script_params.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace schemagen {

struct ScriptParamsCheck {
  int32_t result;   // 0 accepted, -1 refused
  int32_t message;  // message to record when refused
};
// The checks of a script-generation record, in their order (after the busy
// test): NULL record, script file, database, status level, an absent
// database to be dropped from, blanks in the database name, a database name
// that could leave its place in the script.
ScriptParamsCheck CheckScriptParams(const ScriptParams* params);

// One pass of the object-text reader. Pass 1 sets *text to the object's
// text (NULL on failure) and returns 1 or -1; pass 0 returns the number of
// the object's comment rows, or -1.
int32_t CreateDB_LoadOneObjTextEx(int32_t pass, void* connection, int32_t version, char kind,
                                  const char* name, int32_t checkRows, const char** text);

// Forgets the previous mode, bits and step of the script driver (a fresh
// script, as at load).
void ResetScriptDriver();

}  // namespace schemagen
