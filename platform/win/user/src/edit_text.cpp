// The text model of edit controls.
#include "edit_text.h"

#include <algorithm>

namespace winuser {

// Keeps a string together with a sorted list of the offsets where its lines begin, so that line
// lookups are binary searches. Assign rebuilds the list and Replace patches it around the change,
// while single-line text has just the start 0. Undo runs the recorded change backwards through
// Replace, which records the reverse in turn.
void EditText::IndexAll() {
  lineStarts_.assign(1, 0);
  if (!multiLine_) return;
  for (size_t at = text_.find("\r\n"); at != std::string::npos; at = text_.find("\r\n", at + 2))
    lineStarts_.push_back(at + 2);
}

void EditText::Assign(const std::string& text) {
  text_ = text;
  canUndo_ = false;
  IndexAll();
}

void EditText::Replace(size_t start, size_t end, const std::string& inserted, bool undoable) {
  start = std::min(start, text_.size());
  end = std::clamp(end, start, text_.size());
  if (undoable) {
    canUndo_ = true;
    undoStart_ = start;
    undoLength_ = inserted.size();
    undoRemoved_ = text_.substr(start, end - start);
  }
  text_.replace(start, end - start, inserted);
  if (!multiLine_) return;
  // A line starts two bytes after each CR LF. Starts whose pair the change
  // touched go, later ones shift, and pairs in the changed span come in.
  const auto delta = static_cast<ptrdiff_t>(inserted.size()) - static_cast<ptrdiff_t>(end - start);
  // For "ab\r\ncd" the starts are 0 and 4. Inserting "x" at 3 splits the pair: 4 lies above start
  // 3 and not above end + 1 = 4, so it is removed.
  auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), start);
  auto last = std::upper_bound(first, lineStarts_.end(), end + 1);
  for (auto it = last; it != lineStarts_.end(); ++it)
    *it = static_cast<size_t>(static_cast<ptrdiff_t>(*it) + delta);
  std::vector<size_t> added;
  // Scanning begins one byte early and ends one byte late, because a CR or LF next to the change
  // may form a new pair with it.
  const size_t scanFrom = start > 0 ? start - 1 : 0;
  const size_t scanTo = std::min(text_.size(), start + inserted.size() + 1);
  for (size_t at = scanFrom; at + 1 < scanTo; ++at)
    if (text_[at] == '\r' && text_[at + 1] == '\n') added.push_back(at + 2);
  // The position is saved as an index because erase invalidates the iterators.
  const size_t index = static_cast<size_t>(first - lineStarts_.begin());
  lineStarts_.erase(first, last);
  lineStarts_.insert(lineStarts_.begin() + static_cast<ptrdiff_t>(index), added.begin(), added.end());
}

bool EditText::Undo(size_t* start, size_t* end) {
  if (!canUndo_) return false;
  const size_t at = undoStart_;
  // A copy is needed, since Replace overwrites undoRemoved_ before it inserts the text.
  const std::string removed = undoRemoved_;
  Replace(at, at + undoLength_, removed, true);
  if (start) *start = at;
  if (end) *end = at + removed.size();
  return true;
}

size_t EditText::LineLength(size_t line) const {
  const size_t begin = lineStarts_[line];
  const size_t next = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 2 : text_.size();
  return next - begin;
}

size_t EditText::LineOf(size_t offset) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<size_t>(it - lineStarts_.begin()) - 1;
}

size_t EditText::Snap(size_t offset) const {
  offset = std::min(offset, text_.size());
  if (multiLine_ && offset > 0 && offset < text_.size() && text_[offset - 1] == '\r' && text_[offset] == '\n')
    return offset - 1;
  return offset;
}

}  // namespace winuser
