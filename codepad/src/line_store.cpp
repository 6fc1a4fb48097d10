// The two-level line store: up to G blocks of up to G line pointers.
#include <codepad/text_zone.h>

#include <algorithm>
#include <cstring>

namespace {

// Callers shift entries within one array, so the ranges can overlap and memmove is needed. A count
// of zero or less, as when a shift starts at the end, does nothing.
template <typename T>
void MoveSlots(T* base, int to, int from, int count) {
  if (count > 0) std::memmove(base + to, base + from, sizeof(T) * count);
}

}  // namespace

int CTextZone::GetLineIndexes(int line, int* block, int* slot) {
  if (line >= 0 && line < m_LineCount) {
    int b = m_CachedBlock, first = m_CachedFirstLine;
    // After blocks are removed the cached index may lie past the last one; the walk then starts
    // from the front.
    if (b >= m_BlockCount) b = first = 0;
    while (line < first) first -= m_BlockLineCounts[--b];
    while (line >= first + m_BlockLineCounts[b]) first += m_BlockLineCounts[b++];
    m_CachedBlock = b;
    m_CachedFirstLine = first;
    if (block) *block = b;
    if (slot) *slot = line - first;
    return 1;
  }
  if (block) *block = m_BlockCount;
  if (slot) *slot = line - m_LineCount;
  return 0;
}

CStringEx* CTextZone::GetLine(int line) {
  if (line < 0) line = 0;
  int b = 0, s = 0;
  if (!GetLineIndexes(line, &b, &s)) return nullptr;
  return m_Blocks[b][s];
}

// Valid positions are 0 to m_LineCount, the latter to append. A full block passes one line to a
// neighbour with room, or to a new block; failing that, the granularity grows and the loop looks
// the line up again, since its block and slot may have moved.
CStringEx* CTextZone::InsertLine(int line) {
  if (line < 0 || line > m_LineCount) return nullptr;
  CStringEx* created = CreateLine();
  const int G0 = m_Granularity;
  (void)G0;
  for (;;) {
    const int G = m_Granularity;
    int b = 0, s = 0;
    // An append has no line to look up, so the slot after the previous line is taken, or slot 0 of
    // the following block when that one is full.
    if (!GetLineIndexes(line, &b, &s)) {
      if (line == 0) {
        b = 0;
        s = 0;
      } else {
        GetLineIndexes(line - 1, &b, &s);
        if (++s >= G) {
          ++b;
          s = 0;
        }
      }
    }
    if (b >= m_BlockCount) {
      if (m_BlockCount < G) {
        m_Blocks[b] = new CStringEx*[G]();
        m_Blocks[b][0] = created;
        m_BlockLineCounts[b] = 1;
        m_BlockCount = b + 1;
        break;
      }
      ExtendGranularity();
      continue;
    }
    // This must run before the counts change: a line may be pushed into block b - 1, which moves
    // the first line of b but not of b - 1.
    KeepCacheBefore(b);
    CStringEx** block = m_Blocks[b];
    if (m_BlockLineCounts[b] < G) {
      MoveSlots(block, s + 1, s, m_BlockLineCounts[b] - s);
      block[s] = created;
      ++m_BlockLineCounts[b];
      break;
    }
    // The block is full.
    if (b > 0 && m_BlockLineCounts[b - 1] < G) {
      CStringEx** prev = m_Blocks[b - 1];
      if (s == 0) {
        prev[m_BlockLineCounts[b - 1]++] = created;
      } else {
        // The block's first line moves to the end of the previous block and the gap travels to s -
        // 1: for s = 3, slots 1 and 2 move to 0 and 1, and the new line takes 2.
        prev[m_BlockLineCounts[b - 1]++] = block[0];
        MoveSlots(block, 0, 1, s - 1);
        block[s - 1] = created;
      }
      break;
    }
    bool nextHasRoom = b + 1 < m_BlockCount && m_BlockLineCounts[b + 1] < G;
    if (!nextHasRoom && b + 1 == m_BlockCount && m_BlockCount < G) {
      m_Blocks[b + 1] = new CStringEx*[G]();
      m_BlockLineCounts[b + 1] = 0;
      ++m_BlockCount;
      nextHasRoom = true;
    } else if (!nextHasRoom && m_BlockCount < G && b + 1 < G) {
      MoveSlots(m_Blocks, b + 2, b + 1, m_BlockCount - b - 1);
      MoveSlots(m_BlockLineCounts, b + 2, b + 1, m_BlockCount - b - 1);
      m_Blocks[b + 1] = new CStringEx*[G]();
      m_BlockLineCounts[b + 1] = 0;
      ++m_BlockCount;
      nextHasRoom = true;
    }
    if (nextHasRoom) {
      CStringEx** next = m_Blocks[b + 1];
      MoveSlots(next, 1, 0, m_BlockLineCounts[b + 1]);
      ++m_BlockLineCounts[b + 1];
      // The last line leaves for the next block before its slot is overwritten below.
      next[0] = block[G - 1];
      if (s == G - 1) {
        block[s] = created;
      } else {
        MoveSlots(block, s + 1, s, G - 1 - s);
        block[s] = created;
      }
      break;
    }
    ExtendGranularity();
  }
  ++m_LineCount;
  return created;
}

// The lines themselves are deleted here; a count that runs past the end removes just the lines
// there are.
void CTextZone::RemoveLines(int line, int count) {
  int b0 = 0, s0 = 0;
  if (count <= 0 || !GetLineIndexes(line, &b0, &s0)) return;
  // The look-up left the cache on block b0, whose first line no removal moves.
  // Release the lines, noting how many each touched block loses.
  int b = b0, s = s0, released = 0, lastLost = 0;
  while (released < count && b < m_BlockCount) {
    delete m_Blocks[b][s];
    m_Blocks[b][s] = nullptr;
    ++released;
    if (++s >= m_BlockLineCounts[b]) {
      if (released < count) {
        ++b;
        s = 0;
      }
    }
  }
  int bLast = b < m_BlockCount ? b : m_BlockCount - 1;
  m_LineCount -= released;
  if (bLast == b0) {
    int lost = std::min(released, m_BlockLineCounts[b0] - s0);
    MoveSlots(m_Blocks[b0], s0, s0 + lost, m_BlockLineCounts[b0] - s0 - lost);
    m_BlockLineCounts[b0] -= lost;
  } else {
    // Lines lost from the last touched block's front.
    int before = (m_BlockLineCounts[b0] - s0);
    for (int k = b0 + 1; k < bLast; ++k) before += m_BlockLineCounts[k];
    lastLost = std::min(released - before, m_BlockLineCounts[bLast]);
    m_BlockLineCounts[b0] = s0;
    CStringEx** last = m_Blocks[bLast];
    MoveSlots(last, 0, lastLost, m_BlockLineCounts[bLast] - lastLost);
    m_BlockLineCounts[bLast] -= lastLost;
    // Release the emptied middle blocks (and the last one when emptied).
    int removeFrom = b0 + 1, removeTo = m_BlockLineCounts[bLast] == 0 ? bLast + 1 : bLast;
    for (int k = removeFrom; k < removeTo; ++k) delete[] m_Blocks[k];
    int removed = removeTo - removeFrom;
    MoveSlots(m_Blocks, removeFrom, removeTo, m_BlockCount - removeTo);
    MoveSlots(m_BlockLineCounts, removeFrom, removeTo, m_BlockCount - removeTo);
    m_BlockCount -= removed;
    int next = b0 + 1;
    if (removeTo == bLast && next < m_BlockCount &&
        m_BlockLineCounts[b0] + m_BlockLineCounts[next] < m_Granularity) {
      std::memcpy(m_Blocks[b0] + m_BlockLineCounts[b0], m_Blocks[next],
                  sizeof(CStringEx*) * m_BlockLineCounts[next]);
      m_BlockLineCounts[b0] += m_BlockLineCounts[next];
      delete[] m_Blocks[next];
      MoveSlots(m_Blocks, next, next + 1, m_BlockCount - next - 1);
      MoveSlots(m_BlockLineCounts, next, next + 1, m_BlockCount - next - 1);
      --m_BlockCount;
    }
  }
  // An emptied first block goes too. A block behind it moves to the same index and starts at the
  // same line, so the cache still holds.
  if (m_BlockLineCounts[b0] == 0) {
    delete[] m_Blocks[b0];
    MoveSlots(m_Blocks, b0, b0 + 1, m_BlockCount - b0 - 1);
    MoveSlots(m_BlockLineCounts, b0, b0 + 1, m_BlockCount - b0 - 1);
    --m_BlockCount;
  }
}

// The two outer arrays stay allocated, so lines can be inserted again right after.
void CTextZone::FreeAllLines() {
  for (int b = 0; b < m_BlockCount; ++b) {
    for (int s = 0; s < m_BlockLineCounts[b]; ++s) delete m_Blocks[b][s];
    delete[] m_Blocks[b];
    m_Blocks[b] = nullptr;
    m_BlockLineCounts[b] = 0;
  }
  m_BlockCount = 0;
  m_LineCount = 0;
  m_CurrentLength = 0;
  m_CachedBlock = m_CachedFirstLine = 0;
}

void CTextZone::KeepCacheBefore(int block) {
  // Changes touch `block` - 1 and later; the first line of that block stays where it is.
  if (block <= 0) {
    m_CachedBlock = m_CachedFirstLine = 0;
    return;
  }
  int b = 0, first = 0;
  if (GetLineIndexes(m_LineCount ? std::min(m_LineCount - 1, m_CachedFirstLine) : 0, nullptr, nullptr)) {
    b = m_CachedBlock;
    first = m_CachedFirstLine;
  }
  while (b > block - 1) first -= m_BlockLineCounts[--b];
  while (b < block - 1) first += m_BlockLineCounts[b++];
  m_CachedBlock = b;
  m_CachedFirstLine = first;
}

// The line pointers are packed into blocks ten entries larger: 100 lines in 10 blocks of 10 become
// 5 blocks of 20. Just the pointers move, so a CStringEx obtained earlier stays valid.
int CTextZone::ExtendGranularity() {
  const int G = m_Granularity + 10;
  auto** blocks = new CStringEx**[G]();
  int* counts = new int[G]();
  int nb = 0;
  blocks[0] = new CStringEx*[G]();
  nb = 1;
  for (int b = 0; b < m_BlockCount; ++b) {
    for (int s = 0; s < m_BlockLineCounts[b]; ++s) {
      if (counts[nb - 1] == G) blocks[nb++] = new CStringEx*[G]();
      blocks[nb - 1][counts[nb - 1]++] = m_Blocks[b][s];
    }
    delete[] m_Blocks[b];
  }
  delete[] m_Blocks;
  delete[] m_BlockLineCounts;
  m_Blocks = blocks;
  m_BlockLineCounts = counts;
  m_BlockCount = nb;
  m_Granularity = G;
  m_CachedBlock = m_CachedFirstLine = 0;
  return 1;
}

int CTextZone::GetLineCount() { return m_LineCount; }

// An empty store gives 0, the same as a store of one line, so the result may name no line.
int CTextZone::GetLastLineIndex() { return m_LineCount > 0 ? m_LineCount - 1 : 0; }
