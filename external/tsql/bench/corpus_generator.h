// A generated corpus of T-SQL objects for the parser's benchmark:
// procedures using every statement kind of the grammar, and triggers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsqlbench {

struct Corpus {
  std::vector<std::string> objects;  // whole CREATE PROCEDURE and CREATE TRIGGER texts
  size_t lines = 0;                  // lines of all the objects together
};

// Objects of the T-SQL version's dialect (1 to 5) until they hold at least
// `minLines` lines; the same arguments give the same corpus.
Corpus GenerateCorpus(int32_t version, size_t minLines);

// One procedure of at least `minLines` lines whose body is the bodies of
// the corpus's procedures one after the other.
std::string OneCorpusProcedure(int32_t version, size_t minLines);

}  // namespace tsqlbench
