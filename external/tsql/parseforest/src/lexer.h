// The T-SQL lexer: the whole text becomes a vector of tokens, each with the
// comments that precede it. Table-driven: a byte's class decides how a token
// starts; words are looked up in the keyword table without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace parseforest {

// Dialects by T-SQL version: 1 is 4.2-4.9x, 2 System 10, 4 System 11, 3
// Microsoft 6.0 and 5 Microsoft 6.5.
enum class Dialect { Sybase49, Sybase10, Sybase11, Microsoft60, Microsoft65 };
// The dialect of a T-SQL version; false for a version outside 1-5.
bool DialectOf(int32_t tsqlVersion, Dialect* dialect);
// System 10 and 11.
inline bool IsSybase(Dialect dialect) { return dialect == Dialect::Sybase10 || dialect == Dialect::Sybase11; }
// Microsoft 6.0 and 6.5.
inline bool IsMicrosoft(Dialect dialect) {
  return dialect == Dialect::Microsoft60 || dialect == Dialect::Microsoft65;
}

enum class TokenKind : uint8_t { End, Ident, Keyword, Constant, Char };

struct Position {
  int32_t line = 1;
  int32_t column = 1;
  size_t offset = 0;
};

struct Comment {
  std::string_view text;
  Position start, end;
};

// A token's text is the source's bytes from its start to its end.
struct Token {
  Position start, end;
  uint32_t code = 0;  // keyword code
  uint32_t firstComment = 0, commentCount = 0;
  TokenKind kind = TokenKind::End;
};

struct LexResult {
  std::string_view source;    // the text the tokens lie in
  std::vector<Token> tokens;  // ends with an End token
  std::vector<Comment> comments;
  bool ok = true;
  Position errorAt;
  const char* error = nullptr;
};

// Splits the text; a string or comment left open is an error at its start,
// a NUL byte inside a string, a quoted or bracketed name or a comment an
// error at the NUL. A UTF-8 byte-order mark at the start is skipped:
// lines and columns count as if it were absent (offsets stay those of the
// text). LF, CR LF and a lone CR each end a line.
LexResult Lex(std::string_view text, Dialect dialect);

// The keyword code of a word (any case), or 0.
uint32_t KeywordCode(std::string_view word);

}  // namespace parseforest
