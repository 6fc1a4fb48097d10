// The debugger record: its reset, the reset of its parse fields and the
// case-sensitivity map built for its object.
#pragma once

#include <bigtext/big_text_types.h>
#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Gives every field of the record its reset value, keeping ObjectText and
// the parser's codes and error positions: 1, or 0 (message 33) for null.
int32_t QVdbg_Reset_QVDBG_Fields(sQVDBG* record);
// Forgets the parse result's lists, tree, table and handlers without
// releasing them: 1, or 0 (message 33) for null.
int32_t QVdbg_ResetK7SQLfields(sQVDBG* record);

// Builds CaseMap and HasCaseMap from the server's case-insensitivity and the
// host's map text, reporting problems to the host: 1, or 0 (message 33) for
// a null record.
int32_t QVdbg_InitCaseSensitivity(sQVDBG* record, const char* versionText, int32_t caseInsensitive,
                                  const char* mapText);
// Translates the text in place through the map, leaving string literals
// and comments (by the rules of the T-SQL version) as they are.
void QVdbg_ApplyMapToTSqlText(char* text, int32_t tsqlVersion, hmap_handle map);

// The invalid map.
hmap_handle InvalidMap();
// True for a map that translates: neither null nor the invalid map.
bool IsUsableMap(hmap_handle map);

}  // namespace procstep
