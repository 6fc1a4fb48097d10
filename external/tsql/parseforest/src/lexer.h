// The T-SQL lexer: the text becomes a stream of tokens, each with the
// comments that precede it. Table-driven: a byte's class decides how a token
// starts; words are looked up in the keyword table without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A lexing error: a string or comment left open (at its start), or a NUL
// byte inside a string, a quoted or bracketed name or a comment (at the NUL).
struct LexError {
  Position at;
  const char* message;
};

class Lexer;

// The tokens of a text, made as the parser asks for them, so that a large
// text never has all its tokens at once: a window of the latest ones is
// kept, of which the parser reads the one before its place and a few
// ahead. Comments are kept for the whole text; each token names those that
// precede it. A UTF-8 byte-order mark at the start is skipped: lines and
// columns count as if it were absent (offsets stay those of the text). LF,
// CR LF and a lone CR each end a line.
class TokenStream {
 public:
  TokenStream(std::string_view text, Dialect dialect);
  ~TokenStream();
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  std::string_view Source() const { return source_; }
  const std::vector<Comment>& Comments() const { return comments_; }
  // Token `index` (0 the first); past the end, the End token. A token read
  // stays valid while the tokens asked for are at most kWindow - kMadeAhead
  // - 2 ahead of it. Throws LexError when the text cannot be split that far.
  const Token& At(size_t index) { return index < made_ ? window_[index & kWindowMask] : Make(index); }
  // From token `from` on, double-quoted texts are identifiers (`on`) or
  // strings, as SET QUOTED_IDENTIFIER makes them for the rest of the text.
  void QuoteIdentifiersFrom(size_t from, bool on);
  // Called with the text of each identifier as it is made, some tokens
  // before the parser reaches it.
  using NameWatcher = void (*)(void* context, std::string_view name);
  void WatchNames(NameWatcher watcher, void* context) {
    watcher_ = watcher;
    watcherContext_ = context;
  }
  // Splits the rest of the text; the error that stops it, if any.
  const LexError* LexToTheEnd();

  static constexpr size_t kWindow = 256;

 private:
  static constexpr size_t kWindowMask = kWindow - 1;
  // Tokens made past the one asked for, when one must be made.
  static constexpr size_t kMadeAhead = 32;
  const Token& Make(size_t index);

  std::string_view source_;
  std::unique_ptr<Lexer> lexer_;
  std::vector<Comment> comments_;
  Token window_[kWindow];
  size_t made_ = 0;  // tokens made so far, the End token included
  bool ended_ = false;
  bool quotedIdentifiers_ = false;
  NameWatcher watcher_ = nullptr;
  void* watcherContext_ = nullptr;
  LexError error_{};
  bool failed_ = false;
};

// The keyword code of a word (any case), or 0.
uint32_t KeywordCode(std::string_view word);

}  // namespace parseforest
