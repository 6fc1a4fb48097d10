// Character-map definitions: the definition language read by _hmapdefine,
// its conflict warnings and syntax errors, and _hmapfree.
#include <bigtext/maps.h>
#include <bigtext/rotating_printf.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "big_text_frame.h"
#include "big_text_map.h"

namespace {

// Number recorded with the conflict texts, which are formatted here with the characters concerned
// and so have no entry in the message table.
constexpr int32_t kConflictNumber = -1;

// Ranges are ordered and measured as signed characters, so 0x80 to 0xFF come before 0: 0xE9 counts
// as -23. The conflict messages print the same signed numbers.
int Signed(unsigned char c) { return static_cast<signed char>(c); }

// A map under construction: the locked block holds its own handle, then
// the 256-byte table.
class MapBuilder {
 public:
  // Both pointers are borrowed. `table` must already map each character to itself, because Map
  // recognises an unmapped character by table_[t] == t.
  MapBuilder(const char* definition, unsigned char* table) : definition_(definition), table_(table) {}

  // Reads the definition; false after recording a syntax error.
  bool Read();
  // Meaningful after Read has returned true. _hmapdefine then drops the table and returns NULL,
  // the handle that stands for "no translation".
  bool identity() const { return identity_; }
  unsigned char* table() const { return table_; }

 private:
  // Returns false so that a reader can record the error and leave in one statement; the false
  // result passes up through Read to _hmapdefine, which frees the table.
  bool Error(int line, int id) {
    bigtext::_hwarn(line, id);
    return false;
  }
  // Gives target `t` the representative of `s` unless `t` was mapped to
  // something else already; true when applied.
  bool Map(unsigned char t, unsigned char s) {
    // Two cases pass: `t` still stands for itself, or it already has `s` as its value, so
    // repeating "a=b" raises no conflict.
    if (table_[t] != t && table_[t] != s) return false;
    // Takes the current value of `s`, not `s` itself, so elements can build on earlier ones: "a=b
    // b=c" gives both b and c the value 'a'. Entries already pointing at `t` are not revisited, so
    // order matters: "b=c a=b" leaves c at 'b'.
    table_[t] = table_[s];
    return true;
  }
  // Both readers take the position by reference. On success they leave it on the blank or
  // terminator after the element, where Read goes on.
  bool ReadRange(const char*& p, unsigned char s1);
  bool ReadChain(const char*& p, unsigned char s);
  // The two conflict reports change nothing in the table and do not stop the reading; the first
  // mapping of the character stands.
  void LoneConflict(unsigned char c);
  void PairConflict(unsigned char t, unsigned char s);
  void ShowDefinition();

  // Start of the whole definition, kept so that ShowDefinition can print the text before the
  // offending element.
  const char* definition_;
  unsigned char* table_;
  // Start of the element being read, pointing into the definition. Read sets it before it hands
  // the element on, and the conflict messages depend on it.
  const char* element_ = nullptr;
  // Stays true while no character has been given another one as its source, so "a", "a=a" and
  // "a-z=a-z" still count as an identity.
  bool identity_ = true;
};

// Splits the definition at blanks and picks the form of each element from its second character: a
// blank or the end for a lone character, '-' for a range, '=' for a chain. The first character can
// therefore itself be '-' or '='.
bool MapBuilder::Read() {
  const char* p = definition_;
  for (;;) {
    while (*p == ' ') ++p;
    // A definition made of blanks alone also ends here, as a successful identity.
    if (!*p) return true;
    element_ = p;
    const unsigned char c = static_cast<unsigned char>(*p);
    // Reading p[1] stays inside the string because *p is known not to be the terminator.
    const char next = p[1];
    if (next == ' ' || next == 0) {
      // A lone character states that it maps to itself. That conflicts with an earlier element
      // that mapped it elsewhere: "a=b b" warns for the second element and keeps b at 'a'. A lone
      // '?' is exempt.
      if (c != '?' && table_[c] != c) LoneConflict(c);
      ++p;
    } else if (next == '-') {
      // Steps over the first character and the '-', so ReadRange starts at the end of the source
      // interval.
      p += 2;
      if (!ReadRange(p, c)) return false;
    } else if (next == '=') {
      // A '?' as source maps nothing. In "?=a=b" the two characters are skipped, then "a=b" is
      // read as a chain, so b takes the value of a and '?' is left alone.
      if (c == '?') {
        p += 2;  // the rest is read as a new element
        continue;
      }
      // ReadChain expects to start on the '=' because it steps over one at the top of every round.
      ++p;
      if (!ReadChain(p, c)) return false;
    } else {
      return Error(__LINE__, 132);
    }
  }
}

// 's1-s2=t1-t2', read from the character after the '-'.
bool MapBuilder::ReadRange(const char*& p, unsigned char s1) {
  // Each character is tested for the terminator before the position moves past it, so a definition
  // cut short at any point gives its own error number and is not read beyond its end.
  if (!*p) return Error(__LINE__, 124);
  const unsigned char s2 = static_cast<unsigned char>(*p++);
  if (*p != '=') return Error(__LINE__, 125);
  ++p;
  if (!*p) return Error(__LINE__, 126);
  const unsigned char t1 = static_cast<unsigned char>(*p++);
  if (*p != '-') return Error(__LINE__, 127);
  ++p;
  if (!*p) return Error(__LINE__, 128);
  const unsigned char t2 = static_cast<unsigned char>(*p++);
  // The form is checked in full, and the bounds after it, before the first Map call, so a faulty
  // range leaves no entries of its own in the table.
  if (*p != ' ' && *p) return Error(__LINE__, 135);
  // The order is that of signed characters, so a range may start in 0x80 to 0xFF and end in the
  // ASCII part, but not the other way round.
  if (Signed(s1) > Signed(s2)) return Error(__LINE__, 129);
  if (Signed(t1) > Signed(t2)) return Error(__LINE__, 130);
  // Both intervals must have the same width, as their characters are paired by position: "a-z=A-Z"
  // gives 25 on both sides.
  if (Signed(s2) - Signed(s1) != Signed(t2) - Signed(t1)) return Error(__LINE__, 131);
  // The pairs keep a constant distance, so if the first two characters differ, they differ in
  // every pair.
  if (s1 != t1) identity_ = false;
  // The left interval supplies the values: "a-c=A-C" gives 'A', 'B' and 'C' the values 'a', 'b'
  // and 'c'. The casts wrap at 256, which follows the signed order: from 0xFE (-2) to 0x01 the
  // steps are 0xFE, 0xFF, 0x00 and 0x01.
  for (int k = 0; k <= Signed(t2) - Signed(t1); ++k) {
    const auto t = static_cast<unsigned char>(t1 + k);
    const auto s = static_cast<unsigned char>(s1 + k);
    // Neither bound can be 0, but an interval running from negative to positive characters passes
    // through it. Mapping it would break the searches and copies, which rely on the terminator
    // alone having the value 0.
    if (t == 0 || s == 0) continue;  // the terminator keeps mapping to itself alone
    // A conflict skips this pair alone; the rest of the range is still applied.
    if (!Map(t, s)) PairConflict(t, s);
  }
  return true;
}

// 's=t1=t2=...', read from the first '='.
bool MapBuilder::ReadChain(const char*& p, unsigned char s) {
  // Every target takes its value from the same source `s`, not from its neighbour: "a=b=c" gives b
  // and c the value 'a'.
  for (;;) {
    ++p;  // the '='
    if (!*p) return Error(__LINE__, 133);
    const unsigned char t = static_cast<unsigned char>(*p++);
    // A '?' among the targets is passed over, so "a=?=b" maps b alone.
    if (t != '?') {
      if (!Map(t, s))
        PairConflict(t, s);
      else if (t != s)
        identity_ = false;
    }
    // The position is on the next '=', which is what the top of the loop steps over.
    if (*p == '=') continue;
    // The blank is left unread; Read skips it before the next element.
    if (*p == ' ' || !*p) return true;
    return Error(__LINE__, 134);
  }
}

// Copies up to the next blank or the end of the definition, because the element is not terminated
// by itself inside the longer text.
std::string ElementText(const char* element) { return std::string(element, strcspn(element, " ")); }

void MapBuilder::LoneConflict(unsigned char c) {
  const std::string element = ElementText(element_);
  const unsigned char e = table_[c];
  // Characters are printed both as %c and as a signed number, so that one without a visible form
  // can still be identified in the message.
  bigtext::RecordWarningText(
      __LINE__, kConflictNumber,
      _hstrprintf("Warning: Attempt to map a same character on different characters: mapping skipped for "
                  "element '%s' (shift['%c/%d']='%c/%d' - should be ='%c/%d').",
                  element.c_str(), c, Signed(c), e, Signed(e), c, Signed(c)));
  ShowDefinition();
}

// Reports a refused pair. `e` is the value that `t` keeps, and the text shows it beside the `s`
// that was asked for: in "a=b c=b", b stays at 'a' where 'c' was wanted.
void MapBuilder::PairConflict(unsigned char t, unsigned char s) {
  const std::string element = ElementText(element_);
  const unsigned char e = table_[t];
  bigtext::RecordWarningText(
      __LINE__, kConflictNumber,
      _hstrprintf("Warning: Attempt to map a same character on different characters: mapping skipped for "
                  "element '%s' (shift['%c/%d']='%c/%d' && shift['%c/%d']='%c/%d' - should be ='%c/%d' && "
                  "='%c/%d').",
                  element.c_str(), t, Signed(t), e, Signed(e), t, Signed(t), e, Signed(e), t, Signed(t), s,
                  Signed(s)));
  ShowDefinition();
}

// The whole definition with the offending element between "<<" and ">>".
void MapBuilder::ShowDefinition() {
  // The placeholder is what gets printed if building the text throws, for instance for lack of
  // memory. The warning is then recorded all the same, without the definition.
  const char* shown = "<null>";
  // Declared outside the try block because `shown` points into it and is still used after the
  // block.
  std::string text;
  try {
    const size_t length = strcspn(element_, " ");
    // The definition is put together from three pieces around element_. For "a=b c=b" with a
    // conflict in the second element the result is "a=b <<c=b>>".
    text.assign(definition_, element_);
    text += "<<";
    text.append(element_, length);
    text += ">>";
    text += element_ + length;
    // Set last, so a failure halfway leaves the placeholder and not a partial text.
    shown = text.c_str();
  } catch (...) {
  }
  bigtext::RecordWarningText(__LINE__, kConflictNumber,
                             _hstrprintf("         SQL Server's map is %s.", shown));
}

}  // namespace

extern "C" {

// Three kinds of result: NULL for a definition that translates nothing, the BIG_TEXT_ERR handle
// after a failure, otherwise the address of a 256-byte table that the caller releases with
// _hmapfree. The mapped functions tell them apart with KindOf.
hmap_handle _hmapdefine(const char* definition) {
  if (!definition) {
    BIGTEXT_WARN(122);
    return nullptr;
  }
  // An empty definition is accepted as the identity without a warning, unlike a NULL one.
  if (!*definition) return nullptr;
  // GHND asks for a movable, zeroed block, so it has to be locked to get an address. It stays
  // locked as long as the map exists, which keeps the returned table pointer valid. With 8-byte
  // handles the size is 8 + 256 = 264 bytes.
  HGLOBAL handle = GlobalAlloc(GHND, sizeof(HGLOBAL) + 256);
  auto* block = handle ? static_cast<unsigned char*>(GlobalLock(handle)) : nullptr;
  if (!block) {
    // The allocation may have succeeded and just the lock failed; the block must then be given
    // back here, as no caller will ever know its handle.
    if (handle) GlobalFree(handle);
    BIGTEXT_WARN(123);
    return bigtext::InvalidMap();
  }
  // The handle is stored in front of the table so that _hmapfree can find it again from the table
  // pointer alone.
  memcpy(block, &handle, sizeof handle);
  unsigned char* table = block + sizeof(HGLOBAL);
  // Must come before the builder runs: an entry equal to its own index is what marks a character
  // as not yet mapped.
  for (int x = 0; x < 256; ++x) table[x] = static_cast<unsigned char>(x);
  MapBuilder builder(definition, table);
  if (!builder.Read()) {
    // Earlier elements may have filled part of the table. It is dropped whole, so a definition
    // with a syntax error has no effect beyond its message.
    _hmapfree(table);
    return bigtext::InvalidMap();
  }
  // A table that translates nothing is replaced by NULL, which sends later calls to the plain
  // functions instead of through a useless lookup.
  if (builder.identity()) {
    _hmapfree(table);
    return nullptr;
  }
  return table;
}

// Accepts whatever _hmapdefine returns. NULL succeeds because an identity map owns no block; the
// error handle is refused with a warning, since there is no handle stored in front of it to read.
int _hmapfree(hmap_handle map) {
  if (!map) return TRUE;
  if (bigtext::IsInvalidMap(map)) {
    BIGTEXT_WARN(144);
    return FALSE;
  }
  HGLOBAL handle;
  // Steps back over the handle that _hmapdefine stored before the table. Any other pointer passed
  // as a map would make this read unrelated memory.
  memcpy(&handle, static_cast<const unsigned char*>(map) - sizeof(HGLOBAL), sizeof handle);
  bool unlocked = true;
  // GlobalUnlock returns 0 both when the last lock is gone and when it fails; the last error alone
  // tells the two apart, so it has to be cleared first.
  SetLastError(NO_ERROR);
  if (GlobalUnlock(handle) || GetLastError() != NO_ERROR) {
    BIGTEXT_WARN(156);
    // Freeing is still tried after a failed unlock, but the result will be FALSE even if it works.
    unlocked = false;
  }
  // GlobalFree returns NULL on success and the handle on failure. If the unlock failed too,
  // warning 156 is recorded twice.
  if (GlobalFree(handle) != nullptr) {
    BIGTEXT_WARN(156);
    return FALSE;
  }
  return unlocked ? TRUE : FALSE;
}

}  // extern "C"
