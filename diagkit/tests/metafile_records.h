// Reading what a recorded metafile holds, for checks of drawing code.
#pragma once

#include <win/gdi_extras.h>
#include <win/gdi_print.h>

#include <vector>

namespace diagkit_test {

// The records of one kind in a metafile: their argument words.
inline std::vector<std::vector<short>> RecordsOf(HMETAFILE metafile, WORD function) {
  struct Found {
    WORD function;
    std::vector<std::vector<short>> words;
  } found{function, {}};
  EnumMetaFile(
      nullptr, metafile,
      [](HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) -> int {
        auto* f = reinterpret_cast<Found*>(data);
        if (record->rdFunction != f->function) return 1;
        std::vector<short> words;
        for (DWORD i = 0; i + 3 < record->rdSize; ++i) words.push_back(static_cast<short>(record->rdParm[i]));
        f->words.push_back(words);
        return 1;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.words;
}

}  // namespace diagkit_test
