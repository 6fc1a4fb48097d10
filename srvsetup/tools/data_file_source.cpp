// Builders of the data files, shared by the build-step tool and the tests.
#include "data_file_source.h"

#include <cctype>

#include "data_file_formats.h"
#include "scramble.h"

namespace srvsetup {
namespace {

// Turns a plain text of create procedure batches into the bytes of a procedure set.
// ReadProcedureSource splits the source, trims each piece and reads its first three words to check
// the batch and take its name; BuildProcSet then lays the list out as a count, the names and the
// length-prefixed texts. Scrambling is a separate last step, so the lengths count plain bytes.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The next word of `text` from `*at`, letters compared as written.
std::string_view NextWord(std::string_view text, size_t* at) {
  while (*at < text.size() && std::isspace(static_cast<unsigned char>(text[*at]))) ++*at;
  const size_t start = *at;
  while (*at < text.size() && !std::isspace(static_cast<unsigned char>(text[*at])) && text[*at] != '(') ++*at;
  // Stopping at '(' keeps a parameter list out of a name: "p_add(@a int)" gives "p_add". At the
  // end of the text the word is empty.
  return text.substr(start, *at - start);
}

// Only `word` is lowered, so `expected` must be given in lower case.
bool SameWord(std::string_view word, std::string_view expected) {
  if (word.size() != expected.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != expected[i]) return false;
  return true;
}

}  // namespace

std::string BuildProcSet(const std::vector<NamedProcedure>& procedures) {
  std::string bytes = std::to_string(procedures.size()) + "\r\n";
  // All names come before the first text, so a text belongs to the name at the same position. One
  // procedure "p" with the text "abcde" gives "1\r\np\r\n5\nabcde".
  for (const NamedProcedure& procedure : procedures) bytes += procedure.name + "\r\n";
  for (const NamedProcedure& procedure : procedures)
    bytes += std::to_string(procedure.text.size()) + "\n" + procedure.text;
  return bytes;
}

bool ReadProcedureSource(std::string_view source, std::vector<NamedProcedure>* procedures,
                         std::string* error) {
  procedures->clear();
  for (std::string_view piece : SplitScript(source)) {
    const std::string_view batch = Trim(piece);
    if (batch.empty()) continue;
    size_t at = 0;
    const std::string_view create = NextWord(batch, &at);
    const std::string_view proc = NextWord(batch, &at);
    const std::string_view name = NextWord(batch, &at);
    if (!SameWord(create, "create") || !(SameWord(proc, "proc") || SameWord(proc, "procedure")) ||
        name.empty()) {
      *error = "a batch that creates no procedure: " + std::string(batch.substr(0, 60));
      return false;
    }
    if (name.size() > kProcedureNameLimit) {
      *error = "a procedure name longer than 32 characters: " + std::string(name);
      return false;
    }
    procedures->push_back({std::string(name), std::string(batch)});
  }
  return true;
}

std::string Scrambled(std::string bytes) {
  Descramble(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace srvsetup
