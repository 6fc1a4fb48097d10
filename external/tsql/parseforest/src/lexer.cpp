// The T-SQL lexer.
//
// Character classes: letters, "_", "@" and "#" start names (and "$" and
// digits continue them); digits start numbers (with "." and an exponent, or
// "0x" for binary constants); "$" followed by a digit starts a money
// constant; quotes start strings (a doubled quote stays inside); "[" starts a
// bracketed name in the Microsoft dialect; "/*" opens a comment up to the
// matching "*/" (comments nest); "--" comments run to the end of the line
// except in 4.2-4.9x, where "--" is two minus signs. Any other visible byte
// is a one-character token; blanks, tabs and line ends separate tokens.
#include "lexer.h"

#include <parsecore/parsecore.h>

#include <algorithm>
#include <array>
#include <string>

namespace parseforest {
namespace {

enum CharClass : uint8_t { kOther, kSpace, kNewline, kNameStart, kDigit, kQuote, kDollar };

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) classes[c] = kOther;
  classes[' '] = classes['\t'] = classes['\r'] = classes['\f'] = classes['\v'] = kSpace;
  classes['\n'] = kNewline;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kNameStart;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kNameStart;
  for (int c = 0x80; c < 256; ++c) classes[c] = kNameStart;  // national letters pass through
  classes['_'] = classes['@'] = classes['#'] = kNameStart;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  classes['\''] = classes['"'] = kQuote;
  classes['$'] = kDollar;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

bool IsNamePart(unsigned char c) { return kClasses[c] == kNameStart || kClasses[c] == kDigit || c == '$'; }
bool IsDigit(unsigned char c) { return kClasses[c] == kDigit; }
bool IsHex(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Keywords by upper-case text in an open-addressing table; the keys point
// at parsecore's texts.
class KeywordTable {
 public:
  static constexpr uint32_t kHashStart = 2166136261u;
  static uint32_t HashStep(uint32_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  static uint32_t Hash(std::string_view text) {
    uint32_t hash = kHashStart;
    for (char c : text) hash = HashStep(hash, c);
    return hash;
  }

  KeywordTable() {
    for (uint32_t code = 256; code < 1024; ++code) {
      const char* text = ParsecoreDLL_Code_2_Keyword(code);
      if (text == nullptr) continue;
      size_t slot = Hash(text) & kMask;
      while (slots_[slot].code != 0) slot = (slot + 1) & kMask;
      slots_[slot] = Slot{text, code};
    }
  }
  // `upper` is the upper-case word.
  // `upper` is the upper-case word, `hash` its Hash.
  uint32_t Find(std::string_view upper, size_t hash) const {
    for (size_t slot = hash & kMask; slots_[slot].code != 0; slot = (slot + 1) & kMask) {
      if (slots_[slot].text == upper) return slots_[slot].code;
    }
    return 0;
  }

 private:
  static constexpr size_t kSlots = 1024, kMask = kSlots - 1;
  struct Slot {
    std::string_view text;
    uint32_t code = 0;
  };
  Slot slots_[kSlots];
};

const KeywordTable& Keywords() {
  static const auto* table = new KeywordTable();
  return *table;
}

}  // namespace

// The character-level scanner behind a token stream.
class Lexer {
 public:
  Lexer(std::string_view text, Dialect dialect) : text_(text), dialect_(dialect) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF")
      offset_ = lineStart_ = 3;  // the byte-order mark; line 1, column 1 follow it
  }

  // The next token, the End token at the end of the text; the comments
  // before it are appended to `comments`. False at an error, put in `error`.
  bool Next(Token& token, std::vector<Comment>& comments, LexError& error) {
    uint32_t pendingComments = 0;
    token = Token{};
    for (;;) {
      SkipBlanks();
      if (offset_ >= text_.size()) break;
      unsigned char c = Peek(0);
      if ((c == '/' && Peek(1) == '*') || (c == '-' && Peek(1) == '-' && dialect_ != Dialect::Sybase49)) {
        Position start = At();
        if (!(c == '/' ? BlockComment() : LineComment())) {
          error = LexError{nulAt_ ? At() : start, nulAt_ ? kNulInside : "comment not closed"};
          return false;
        }
        comments.push_back(Comment{Slice(start), start, At()});
        ++pendingComments;
        continue;
      }
      token.start = At();
      if (!Scan(token)) {
        error = LexError{nulAt_ ? At() : token.start, nulAt_ ? kNulInside : "string or name not closed"};
        return false;
      }
      break;
    }
    if (token.kind == TokenKind::End) token.start = At();
    token.end = At();
    token.firstComment = static_cast<uint32_t>(comments.size()) - pendingComments;
    token.commentCount = pendingComments;
    return true;
  }

 private:
  unsigned char Peek(size_t ahead) const {
    size_t i = offset_ + ahead;
    return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
  }
  // A line ends at LF, and at a CR that no LF follows.
  void Advance() {
    char c = text_[offset_];
    if (c == '\n' || (c == '\r' && Peek(1) != '\n')) {
      ++line_;
      lineStart_ = offset_ + 1;
    }
    ++offset_;
  }
  std::string_view Slice(const Position& start) const {
    return text_.substr(start.offset, offset_ - start.offset);
  }
  bool AtEnd() const { return offset_ >= text_.size(); }
  // The position reached; the column follows from the offset of the line's start.
  Position At() const { return Position{line_, static_cast<int32_t>(offset_ - lineStart_ + 1), offset_}; }

  void SkipBlanks() {
    while (!AtEnd() && (kClasses[Peek(0)] == kSpace || kClasses[Peek(0)] == kNewline || Peek(0) == 0))
      Advance();
  }

  // Stops at a NUL byte inside a token or comment, which is then an error there.
  bool AtNul() {
    if (offset_ >= text_.size() || text_[offset_] != '\0') return false;
    nulAt_ = true;
    return true;
  }

  bool BlockComment() {
    int depth = 0;
    while (!AtEnd()) {
      if (AtNul()) return false;
      if (Peek(0) == '/' && Peek(1) == '*') {
        ++depth;
        Advance();
        Advance();
      } else if (Peek(0) == '*' && Peek(1) == '/') {
        Advance();
        Advance();
        if (--depth == 0) return true;
      } else {
        Advance();
      }
    }
    return false;
  }

  // Up to the line's end: LF (a CR before it stays in the comment), or a lone CR.
  bool LineComment() {
    while (!AtEnd() && Peek(0) != '\n' && !(Peek(0) == '\r' && Peek(1) != '\n')) {
      if (AtNul()) return false;
      Advance();
    }
    return true;
  }

  bool Quoted(unsigned char close) {
    Advance();
    while (!AtEnd()) {
      if (AtNul()) return false;
      if (Peek(0) == close) {
        Advance();
        if (Peek(0) != close || AtEnd()) return true;
      }
      Advance();
    }
    return false;
  }

  void Number() {
    if (Peek(0) == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
      Advance();
      Advance();
      while (IsHex(Peek(0))) Advance();
      return;
    }
    while (IsDigit(Peek(0))) Advance();
    if (Peek(0) == '.') {
      Advance();
      while (IsDigit(Peek(0))) Advance();
    }
    if ((Peek(0) == 'e' || Peek(0) == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      Advance();
      Advance();
      while (IsDigit(Peek(0))) Advance();
    }
  }

  // One token from its first character on; false when it is left open.
  bool Scan(Token& token) {
    unsigned char c = Peek(0);
    switch (kClasses[c]) {
      case kNameStart: {
        while (!AtEnd() && IsNamePart(Peek(0))) Advance();
        token.kind = TokenKind::Ident;
        std::string_view word = Slice(token.start);
        if (word[0] != '@' && word[0] != '#') {
          token.code = KeywordCode(word);
          if (token.code != 0) token.kind = TokenKind::Keyword;
        }
        return true;
      }
      case kDigit:
        Number();
        token.kind = TokenKind::Constant;
        return true;
      case kDollar:
        Advance();
        if (IsDigit(Peek(0)) || Peek(0) == '.') {
          Number();
          token.kind = TokenKind::Constant;
        } else {
          token.kind = TokenKind::Char;
        }
        return true;
      case kQuote:
        token.kind = TokenKind::Constant;
        return Quoted(c);
      default:
        if (c == '[' && IsMicrosoft(dialect_)) {
          token.kind = TokenKind::Ident;
          return Quoted(']');
        }
        if (c == '.' && IsDigit(Peek(1))) {
          Number();
          token.kind = TokenKind::Constant;
          return true;
        }
        Advance();
        token.kind = TokenKind::Char;
        return true;
    }
  }

  static constexpr const char* kNulInside = "NUL byte inside a string, a name or a comment";

  std::string_view text_;
  Dialect dialect_;
  // Only the offset moves with each character; lines count at their ends.
  size_t offset_ = 0;
  int32_t line_ = 1;
  size_t lineStart_ = 0;
  bool nulAt_ = false;
};

bool DialectOf(int32_t tsqlVersion, Dialect* dialect) {
  constexpr Dialect kByVersion[] = {Dialect::Sybase49, Dialect::Sybase10, Dialect::Microsoft60,
                                    Dialect::Sybase11, Dialect::Microsoft65};
  if (tsqlVersion < 1 || tsqlVersion > 5) return false;
  *dialect = kByVersion[tsqlVersion - 1];
  return true;
}

uint32_t KeywordCode(std::string_view word) {
  constexpr size_t kLongestKeyword = 32;
  if (word.size() > kLongestKeyword) return 0;
  char upper[kLongestKeyword];
  uint32_t hash = KeywordTable::kHashStart;
  for (size_t i = 0; i < word.size(); ++i) {
    char ch = word[i];
    if (ch >= 'a' && ch <= 'z') {
      ch = static_cast<char>(ch - 32);
    } else if ((ch < 'A' || ch > 'Z') && ch != '_') {
      return 0;  // keywords are letters and "_" only
    }
    upper[i] = ch;
    hash = KeywordTable::HashStep(hash, ch);
  }
  return Keywords().Find(std::string_view(upper, word.size()), hash);
}

TokenStream::TokenStream(std::string_view text, Dialect dialect)
    : source_(text), lexer_(std::make_unique<Lexer>(text, dialect)) {}

TokenStream::~TokenStream() = default;

const Token& TokenStream::Make(size_t index) {
  // A few more than asked for, so that the names among them are foreseen
  // well before they are taken.
  const size_t last = index + kMadeAhead;
  while (made_ <= last && !ended_) {
    if (failed_) throw error_;
    Token& token = window_[made_ & kWindowMask];
    if (!lexer_->Next(token, comments_, error_)) {
      failed_ = true;
      throw error_;
    }
    if (quotedIdentifiers_ && token.kind == TokenKind::Constant && source_[token.start.offset] == '"')
      token.kind = TokenKind::Ident;
    if (token.kind == TokenKind::Ident && watcher_ != nullptr)
      watcher_(watcherContext_, source_.substr(token.start.offset, token.end.offset - token.start.offset));
    ended_ = token.kind == TokenKind::End;
    ++made_;
  }
  return window_[(index < made_ ? index : made_ - 1) & kWindowMask];
}

void TokenStream::QuoteIdentifiersFrom(size_t from, bool on) {
  if (from > 0) At(from - 1);  // the tokens before `from` keep their kinds
  for (size_t i = std::max(from, made_ > kWindow ? made_ - kWindow : 0); i < made_; ++i) {
    Token& token = window_[i & kWindowMask];
    if (token.kind != TokenKind::End && source_[token.start.offset] == '"')
      token.kind = on ? TokenKind::Ident : TokenKind::Constant;
  }
  quotedIdentifiers_ = on;
}

const LexError* TokenStream::LexToTheEnd() {
  try {
    while (!ended_) Make(made_);
  } catch (const LexError&) {
  }
  return failed_ ? &error_ : nullptr;
}

}  // namespace parseforest
