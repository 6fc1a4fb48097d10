// Each stage replaces its couple's occurrences left to right in the stream
// the stage before it produces, holding back the bytes at the end of a
// block that could begin an occurrence completed by the next block. The
// last stage writes into the caller's buffer behind the read position;
// output that would pass it waits in a ring. A stage that finds
// nothing in a block hands the block on without copying it.
#include "big_text_multireplace_pipeline.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "big_text_finder.h"
#include "big_text_replace_engine.h"

namespace bigtext {

namespace {

constexpr size_t kBlock = 16 * 1024;
constexpr int kStreamStart = -1;
// Blocks shorter than this are copied on rather than handed on.
constexpr size_t kHandOnMinimum = 512;

// Bytes in [begin, end) of `mem`, with room in front for the bytes that
// the stages after the owner put before them, and a zero byte after them.
struct Buffer {
  std::vector<char> mem;
  size_t begin = 0, end = 0;

  char* data() { return mem.data() + begin; }
  size_t size() const { return end - begin; }
  void Reset(size_t headroom) {
    if (mem.size() < headroom + 1) mem.resize(headroom + 1);
    begin = end = headroom;
    mem[end] = 0;
  }
  void Append(const char* from, size_t n) {
    if (mem.size() < end + n + 1) mem.resize(std::max(mem.size() * 2, end + n + 1));
    memcpy(mem.data() + end, from, n);
    end += n;
    mem[end] = 0;
  }
};

struct Stage {
  Finder finder;
  const char* replacement;
  size_t replacementLength;
  Buffer pending;   // bytes received and not yet passed on
  size_t from = 0;  // where the search goes on in `pending`
  int lastOut = kStreamStart;
  size_t count = 0;  // occurrences replaced
};

// Replaces what `pending` holds up to the bytes that must wait for more
// input (none when `final`), appending the result to `out`. A block
// without occurrences changes owner instead of being copied.
void RunStage(Stage& s, const WordTable* words, bool final, size_t headroom, Buffer& out) {
  char* p = s.pending.data();
  const size_t end = s.pending.size();
  const size_t m = s.finder.length();
  // A whole word needs the byte after it; at the end that is the terminator.
  const size_t limit = final || !words ? end : (end ? end - 1 : 0);
  size_t emitted = 0, from = s.from;
  s.finder.ForEach(p + from, p + limit, [&](const char* at) {
    const size_t a = static_cast<size_t>(at - p);
    from = a + m;
    if (words) {
      const int before = a > emitted ? p[a - 1] : s.lastOut;
      const bool bounded =
          (before == kStreamStart || !words->isWordChar[static_cast<unsigned char>(before)]) &&
          !words->isWordChar[static_cast<unsigned char>(p[a + m])];
      if (!bounded) return true;
    }
    out.Append(p + emitted, a - emitted);
    if (s.replacementLength) {
      out.Append(s.replacement, s.replacementLength);
      s.lastOut = s.replacement[s.replacementLength - 1];
    } else if (a > emitted) {
      s.lastOut = p[a - 1];
    }
    ++s.count;
    emitted = a + m;
    return true;
  });
  size_t cut = final ? end : std::max(from, limit + 1 > m ? limit + 1 - m : 0);
  cut = std::max(cut, emitted);
  s.from = from > cut ? from - cut : 0;
  if (cut > emitted) s.lastOut = p[cut - 1];
  if (emitted == 0 && cut >= kHandOnMinimum && out.size() <= s.pending.begin) {
    // The block goes on as it lies, after what `out` holds; what stays
    // behind moves to `out`'s memory, which becomes this stage's.
    Buffer& mine = s.pending;
    const size_t held = out.size();
    mine.begin -= held;
    memcpy(mine.data(), out.data(), held);
    out.Reset(headroom);
    out.Append(p + cut, end - cut);
    mine.end = mine.begin + held + cut;
    mine.mem[mine.end] = 0;
    std::swap(mine, out);
    return;
  }
  out.Append(p + emitted, cut - emitted);
  // What stays behind (a few bytes) moves back to the front.
  const size_t rest = end - cut;
  Buffer& mine = s.pending;
  memmove(mine.mem.data() + headroom, p + cut, rest);
  mine.begin = headroom;
  mine.end = headroom + rest;
  mine.mem[mine.end] = 0;
}

// Writes the output into the text's own buffer, never past the input not
// yet read; the rest waits in a ring that each thread keeps between calls.
class Writer {
 public:
  explicit Writer(char* buffer) : buffer_(buffer) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    if (ring_.size() > kKeptRing) std::vector<char>().swap(ring_);
  }

  void Write(const char* data, size_t size, size_t readUpTo) {
    if (queued_ == 0) {
      const size_t direct = std::min(size, readUpTo - written_);
      memcpy(buffer_ + written_, data, direct);
      written_ += direct;
      data += direct;
      size -= direct;
    }
    Push(data, size);
    Pop(std::min(queued_, readUpTo - written_));
  }
  size_t written() const { return written_; }

 private:
  static constexpr size_t kKeptRing = 8 * 1024 * 1024;
  static constexpr size_t kMinRing = 64 * 1024;

  void Push(const char* data, size_t size) {
    if (size == 0) return;
    if (queued_ + size > ring_.size()) Grow(queued_ + size);
    const size_t tail = (head_ + queued_) & (ring_.size() - 1);
    const size_t first = std::min(size, ring_.size() - tail);
    memcpy(ring_.data() + tail, data, first);
    memcpy(ring_.data(), data + first, size - first);
    queued_ += size;
  }
  void Pop(size_t n) {
    if (n == 0) return;
    const size_t first = std::min(n, ring_.size() - head_);
    memcpy(buffer_ + written_, ring_.data() + head_, first);
    memcpy(buffer_ + written_ + first, ring_.data(), n - first);
    written_ += n;
    head_ = (head_ + n) & (ring_.size() - 1);
    queued_ -= n;
  }
  // A ring of a power of two at least `needed` bytes, the queue at its front.
  void Grow(size_t needed) {
    size_t capacity = std::max(ring_.size(), kMinRing);
    while (capacity < needed) capacity *= 2;
    std::vector<char> grown(capacity);
    if (queued_ != 0) {
      const size_t first = std::min(queued_, ring_.size() - head_);
      memcpy(grown.data(), ring_.data() + head_, first);
      memcpy(grown.data() + first, ring_.data(), queued_ - first);
    }
    ring_.swap(grown);
    head_ = 0;
  }

  static thread_local std::vector<char> ring_;
  char* buffer_;
  size_t written_ = 0;
  size_t head_ = 0, queued_ = 0;  // the queue's start in the ring and its length
};

thread_local std::vector<char> Writer::ring_;

}  // namespace

bool PipelineReplace(char* string, size_t length, const hstr_couple* list, uint32_t maxLen,
                     const char* delimiters) {
  if (!string || !list || length < kPipelineMinLength) return false;
  std::vector<Stage> stages;
  unsigned __int128 bound = length;  // the longest the text can get
  for (const hstr_couple* c = list; c->search || c->replacement; ++c) {
    if (!c->search || !c->replacement) return false;
    if (!*c->search || strcmp(c->search, c->replacement) == 0) continue;
    const size_t m = strlen(c->search), r = strlen(c->replacement);
    if (r > m) bound += bound / m * (r - m);
    if (maxLen != kNoLimit && bound > maxLen) return false;
    stages.push_back(Stage{Finder(c->search, m, false), c->replacement, r, {}});
  }
  if (stages.size() < 2) return false;
  const bool wholeWords = delimiters && *delimiters;
  const WordTable table(wholeWords ? delimiters : "");
  const WordTable* words = wholeWords ? &table : nullptr;

  // Room for what every stage may put before a block it is handed.
  size_t headroom = 16;
  for (Stage& s : stages) headroom += s.finder.length() + 1;
  for (Stage& s : stages) s.pending.Reset(headroom);
  Buffer out;
  out.Reset(headroom);

  Writer writer(string);
  for (size_t read = 0;;) {
    const size_t n = std::min(kBlock, length - read);
    stages[0].pending.Append(string + read, n);
    read += n;
    const bool final = read == length;
    for (size_t k = 0; k < stages.size(); ++k)
      RunStage(stages[k], words, final, headroom, k + 1 < stages.size() ? stages[k + 1].pending : out);
    writer.Write(out.data(), out.size(), final ? SIZE_MAX : read);
    out.Reset(headroom);
    if (final) break;
  }

  // The lengths the couple-after-couple walk passes through: the bytes
  // from the final terminator up to the longest of them are zero.
  size_t current = length, longest = length;
  for (const Stage& s : stages) {
    current = current + s.count * s.replacementLength - s.count * s.finder.length();
    longest = std::max(longest, current);
  }
  const size_t finalLength = writer.written();
  memset(string + finalLength, 0, longest - finalLength + 1);
  return true;
}

}  // namespace bigtext
