// The T-SQL lexer: the whole text becomes a vector of tokens, each with the
// comments that precede it. Table-driven: a byte's class decides how a token
// starts; words are looked up in the keyword table without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace parseforest {

// Dialects by T-SQL version: 1 is 4.2-4.9x, 2 and 4 System 10/11, 3 and 5
// Microsoft 6.0/6.5.
enum class Dialect { Sybase49, Sybase10, Microsoft6 };
Dialect DialectOf(int32_t tsqlVersion);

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

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
  uint32_t code = 0;  // keyword code
  Position start, end;
  uint32_t firstComment = 0, commentCount = 0;
};

struct LexResult {
  std::vector<Token> tokens;  // ends with an End token
  std::vector<Comment> comments;
  bool ok = true;
  Position errorAt;
  const char* error = nullptr;
};

// Splits the text; a string or comment left open is an error at its start.
LexResult Lex(std::string_view text, Dialect dialect);

// The keyword code of a word (any case), or 0.
uint32_t KeywordCode(std::string_view word);

}  // namespace parseforest
