// The text an edit control holds: bytes with CR LF line breaks, an index of
// where each line starts kept up to date by every change, and one level of
// undo.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace winuser {

class EditText {
 public:
  explicit EditText(bool multiLine = false) : multiLine_(multiLine) {}

  const std::string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  // Replaces everything; the undo step is dropped.
  void Assign(const std::string& text);
  // Replaces [start, end) by `inserted`; with `undoable` the change becomes
  // the undo step.
  void Replace(size_t start, size_t end, const std::string& inserted, bool undoable);
  // Takes back the undo step (which becomes its own undo); false when none.
  // The range of the text it put back goes to *start, *end.
  bool Undo(size_t* start, size_t* end);
  bool CanUndo() const { return canUndo_; }
  void ForgetUndo() { canUndo_ = false; }

  // Lines: always at least one; a single-line text is one line.
  size_t LineCount() const { return lineStarts_.size(); }
  size_t LineStart(size_t line) const { return lineStarts_[line]; }
  size_t LineLength(size_t line) const;
  // The line holding the character at `offset` (the last line past the end).
  size_t LineOf(size_t offset) const;
  std::string Line(size_t line) const { return text_.substr(LineStart(line), LineLength(line)); }
  // Moves an offset off the middle of a CR LF pair.
  size_t Snap(size_t offset) const;

 private:
  void IndexAll();
  bool multiLine_;
  std::string text_;
  std::vector<size_t> lineStarts_{0};
  bool canUndo_ = false;
  size_t undoStart_ = 0;
  size_t undoLength_ = 0;  // of the text the change put in
  std::string undoRemoved_;
};

}  // namespace winuser
