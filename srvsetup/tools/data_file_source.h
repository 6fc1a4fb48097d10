// Making the setup data files from their plain sources: a script is its
// text, a procedure set is built from a text of create procedure batches
// separated by "go" lines; both are then scrambled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace srvsetup {

struct NamedProcedure {
  std::string name;
  std::string text;  // the whole create procedure batch
};

// The procedure-set bytes (before scrambling) of `procedures`.
std::string BuildProcSet(const std::vector<NamedProcedure>& procedures);
// The create procedure batches of a plain source, each with its name;
// false with a reason for a batch that creates no procedure.
bool ReadProcedureSource(std::string_view source, std::vector<NamedProcedure>* procedures,
                         std::string* error);
// `bytes` scrambled with the program's key.
std::string Scrambled(std::string bytes);

}  // namespace srvsetup
