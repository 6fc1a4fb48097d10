// The token writer: the tree library's writer of every leaf while procstep
// writes a statement back, keeping the object's line breaks and
// indentation and substituting names and keywords as the writer mode asks.
// It never writes past the output's capacity; a text that does not fit is
// noted for the caller.
#include "dbg_writer.h"

#include <parsecore/labels.h>
#include <parsecore/parsecore.h>
#include <treewalk/treewalk.h>

#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Turns the leaves of a statement back into text, one callback call per leaf: first the comments
// attached to it, then the leaf, each placed by comparing its source position with the end of the
// element before. What is known about the text so far lives in process-wide state, so one text has
// to be finished before another is begun, and each must start from a reset. The writer mode
// decides which names and keywords are replaced; without a record they go out as they are.
// Overflow is collected on the way and asked for at the end.
PROCSTEP_SOURCE_FILE();

// The writer pushes no call marker: its records name no function.
#define WRITER_RECORD(number) \
  ::procstep::RecordMessage(__LINE__, __FILE__, "<unknown>", number, procstepMessageBuffer)

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr uint32_t kRollbackCode = 370;
constexpr uint32_t kUpdateCode = 392;
constexpr uint32_t kRollbackTran = 4063;
constexpr uint32_t kRollbackTrigger = 4064;
constexpr uint32_t kAliasedLogicalTable[] = {2144, 5525};
constexpr uint32_t kReadLogicalTable = 9102;
constexpr uint32_t kModifiedLogicalTable[] = {9101, 9103, 9104};
constexpr uint32_t kAliasedName = 9105;
constexpr const char* kSavepointRollback = "ROLLBACK TRAN qvdbg_trigger_start_savepoint";
constexpr size_t kColumnNameLimit = 30;

// Carried from one leaf to the next. endLine and endColumn tell where the previous element ended
// in the source, outputLine and startColumn where it began; skip counts the leaves still to be
// swallowed.
struct WriterState {
  size_t used = 0;
  int32_t startColumn = 0;  // 0: nothing written since the reset
  int32_t outputLine = 1;
  int32_t endLine = 0;
  int32_t endColumn = 0;
  bool lineFeed = false;
  int32_t skip = 0;
  bool pending = false;  // "inserted" or "deleted" written as a bare name
  size_t pendingAt = 0;
  bool overflow = false;
};
WriterState state;
// The reset leaves this alone: the mode holds until it is changed through TheWriterMode.
WriterMode writerMode;

// The output of the running call.
struct OutputText {
  char* text;
  size_t capacity;
};

void Put(OutputText out, const std::string& text) {
  // A piece that does not fit is dropped whole and the flag stays set until the reset. Later,
  // shorter pieces may still go in, so the text is complete only while overflow is false.
  if (state.used + text.size() + 1 > out.capacity) {
    state.overflow = true;
    return;
  }
  memcpy(out.text + state.used, text.c_str(), text.size() + 1);
  state.used += text.size();
}

std::string Repeated(const char* unit, int32_t count) {
  const size_t size = strlen(unit);
  std::string text(count > 0 ? size * static_cast<size_t>(count) : 0, ' ');
  for (size_t at = 0; at < text.size(); at += size) memcpy(text.data() + at, unit, size);
  return text;
}

bool Under(TSQL_ELT* leaf, uint32_t wanted) {
  return TreeWalkDLL_ClimbUpToLabeledElt(leaf, wanted) != nullptr;
}

template <size_t N>
bool UnderOneOf(TSQL_ELT* leaf, const uint32_t (&labels)[N]) {
  for (uint32_t wanted : labels)
    if (Under(leaf, wanted)) return true;
  return false;
}

bool IsLogicalTable(const std::string& name) { return name == "inserted" || name == "deleted"; }

// The leaves of the node after `first`, in text order.
int32_t LeavesAfter(TSQL_ELT* node, TSQL_ELT* first) {
  int32_t count = 0;
  // The next links run on past the node, so the count ends at the first leaf whose parents do not
  // lead up to it.
  for (TSQL_ELT* leaf = first->next; leaf; leaf = leaf->next) {
    TSQL_ELT* up = leaf->parent;
    while (up && up != node) up = up->parent;
    if (!up) break;
    ++count;
  }
  return count;
}

// The leaf `index` (from 1) of the node, or null.
TSQL_ELT* NthLeaf(TSQL_ELT* node, int32_t index) {
  TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(node);
  for (int32_t i = 1; leaf && i < index; ++i) leaf = leaf->next;
  return leaf;
}

// Step 3: the line breaks and blanks before a leaf at (line, column).
void Layout(OutputText out, int32_t line, int32_t column) {
  if (state.startColumn == 0) {
    Put(out, Repeated("\r\n", line - 1) + std::string(column > 1 ? column - 1 : 0, ' '));
  } else if (line == state.endLine && column == state.endColumn) {
  } else if (line == state.endLine && column > state.endColumn) {
    // endColumn is the column just after the previous element: when that is 9, a leaf at column 12
    // gets three blanks.
    Put(out, std::string(column - state.endColumn, ' '));
  } else if (!state.lineFeed) {
    Put(out, Repeated("\r\n", line > state.outputLine ? line - state.outputLine : 0) +
                 std::string(column > 1 ? column - 1 : 0, ' '));
  } else if (line == state.endLine) {
  } else {
    Put(out, Repeated("\r\n", line - state.endLine) + std::string(column > 1 ? column - 1 : 0, ' '));
  }
  state.outputLine = line;
  // At least 1, because 0 would make the callback empty the output at the next leaf.
  state.startColumn = column > 0 ? column : 1;
}

// The name with its second character replaced by the writer's letter, or
// nothing after message 65 when that character is no "@".
bool Substitute(const std::string& name, std::string& text) {
  if (name.size() < 2 || name[1] != '@') {
    WRITER_RECORD(kMsgNotSubstitutable);
    return false;
  }
  text = name;
  // With the letter x, @@error becomes @xerror.
  text[1] = writerMode.letter;
  return true;
}

// The text of a variable's leaf: its value, or its name as its kind asks.
bool VariableText(const std::string& name, std::string& text) {
  sQVDBG* record = writerMode.record;
  const uint32_t kind = QVdbg_GetSymbolKind(record, name.c_str());
  if (writerMode.valuesForVariables) {
    if (name.rfind("@@", 0) == 0 && (kind & SYMB_GLBVAR)) {
      text = name;
      return true;
    }
    const char* value = QVdbg_GetSymbolValue(record, name.c_str());
    if (!value || value == QVdbg_HPSTR_ERROR()) {
      text = "NULL";
    } else if (strcasecmp(value, "NULL") == 0) {
      const char* type = QVdbg_GetSymbolBasicType(record, name.c_str());
      text =
          std::string("convert(") + (type && *type && type != QVdbg_HPSTR_ERROR() ? type : "???") + ",NULL)";
    } else {
      text = value;
    }
    return true;
  }
  if (kind & SYMB_GLBVAR) {
    if (!writerMode.substituteGlobals) {
      text = name;
      return true;
    }
    return Substitute(name, text);
  }
  // A local variable or parameter that carries SYMB_LOOKS_GLB is renamed whatever
  // substituteGlobals says.
  if ((kind & (SYMB_LOCVAR | SYMB_PARAM)) && (kind & SYMB_LOOKS_GLB)) return Substitute(name, text);
  text = name;
  return true;
}

void WriteIdentifier(OutputText out, TSQL_ELT* leaf) {
  const std::string name = leaf->value.entry->name;
  sQVDBG* record = writerMode.record;
  if (!record) return Put(out, name);
  if (writerMode.aliasLogicalTables && IsLogicalTable(name) && UnderOneOf(leaf, kAliasedLogicalTable))
    return Put(out, QVdbg_GetLogicalTableAlias(record, name.c_str(), 1));
  state.pending = false;
  if (name[0] == '#') return Put(out, name);
  if (name[0] == '@') {
    std::string text;
    if (VariableText(name, text)) Put(out, text);
    return;
  }
  if (IsLogicalTable(name)) {
    if (!writerMode.aliasLogicalTables) return Put(out, name);
    if (Under(leaf, kReadLogicalTable)) return Put(out, QVdbg_GetLogicalTableAlias(record, name.c_str(), 1));
    if (UnderOneOf(leaf, kModifiedLogicalTable)) {
      Put(out, QVdbg_GetLogicalTableAlias(record, name.c_str(), 1));
      if (!SendRemark(RemarkPrefix::kWarning,
                      {"The logical tables 'INSERTED' and 'DELETED' may not be updated.\r\n",
                       "However, your query has been sent to SQL Server for execution.\r\n"}))
        WRITER_RECORD(kMsgLogicalTableModified);
      return;
    }
  }
  if (Under(leaf, kAliasedName)) {
    const char* alias = QVdbg_GetSymbolAlias(record, name.c_str());
    return Put(out, alias && *alias && alias != QVdbg_HPSTR_ERROR() ? std::string(alias) : name);
  }
  if (IsLogicalTable(name)) {
    // Whether the bare name qualifies a column shows only when a dot follows. Layout has already
    // run, so pendingAt is the offset of the name's first letter, where WriteCharacter can replace
    // it.
    state.pending = true;
    state.pendingAt = state.used;
  }
  Put(out, name);
}

// The condition UPDATE(column) of a trigger as a constant test: true when
// written.
bool WriteUpdateTerm(OutputText out, TSQL_ELT* term) {
  if (Library().TestSwitch != 0) {
    Put(out, "(2=2)");
    state.skip = 3;
    return true;
  }
  TSQL_ELT* column = NthLeaf(term, 3);
  if (!column || (column->kind != TSQL_IDENT && column->kind != TSQL_EXTERNAL)) return false;
  tbl_symb* updated = writerMode.record->UpdatedColumns;
  if (!updated) return false;
  const std::string name = std::string(column->value.entry->name).substr(0, kColumnNameLimit);
  // For a column missing from the table the caller writes the UPDATE keyword unchanged; a listed
  // one becomes true or false by whether its entry has data.
  const symbol_elt* entry = SymStoreDLL_Symbol_Exists(name.c_str(), updated);
  if (!entry) return false;
  Put(out, entry->data ? "(0=0)" : "(1=0)");
  // The constant has taken the place of the keyword's leaf; the opening parenthesis, the column
  // and the closing parenthesis remain to be swallowed.
  state.skip = 3;
  return true;
}

void WriteKeyword(OutputText out, TSQL_ELT* leaf) {
  const uint32_t code = leaf->value.code;
  const char* keyword = ParsecoreDLL_Code_2_Keyword(code);
  const std::string text = keyword ? keyword : "";
  if (!writerMode.record) return Put(out, text);
  if (code == kRollbackCode) {
    // The skip takes the words of that ROLLBACK only, so that a following
    // statement keeps its first leaf.
    TSQL_ELT* node = TreeWalkDLL_ClimbUpToLabeledElt(leaf, kRollbackTran);
    if (!node && writerMode.triggerMode) node = TreeWalkDLL_ClimbUpToLabeledElt(leaf, kRollbackTrigger);
    if (node) {
      Put(out, kSavepointRollback);
      state.skip = LeavesAfter(node, leaf);
      return;
    }
  }
  if (code == kUpdateCode && writerMode.triggerMode) {
    TSQL_ELT* term = TreeWalkDLL_ClimbUpToLabeledElt(leaf, label::kUpdateColumn);
    if (term && WriteUpdateTerm(out, term)) return;
  }
  Put(out, text);
}

void WriteCharacter(OutputText out, TSQL_ELT* leaf) {
  const char c = static_cast<char>(leaf->value.character);
  if (state.pending) {
    state.pending = false;
    if (c == '.') {
      const char first = out.text[state.pendingAt];
      if (first == 'i' || first == 'd') {
        const std::string table = first == 'i' ? "inserted" : "deleted";
        // What stands between the name and the dot is kept: for "inserted ." rest is one blank,
        // written again after the alias. The dot itself follows below.
        const std::string rest(out.text + state.pendingAt + table.size());
        state.used = state.pendingAt;
        out.text[state.used] = 0;
        Put(out, QVdbg_GetLogicalTableAlias(writerMode.record, table.c_str(), 1) + rest);
      } else {
        WRITER_RECORD(kMsgLogicalTableCase);
      }
    }
  }
  Put(out, std::string(1, c));
}

// Steps 1 to 7 for one leaf or comment item.
void WriteElement(OutputText out, TSQL_ELT* leaf, bool comment) {
  // Layout and the end position are handled even for a leaf that is skipped, so that later text
  // keeps its place relative to the source. Comments do not count against skip and are still
  // written.
  Layout(out, leaf->u.leaf.line, leaf->u.leaf.column);
  state.endLine = leaf->u.leaf.endLine;
  state.endColumn = leaf->u.leaf.endColumn;
  if (!comment && state.skip > 0) {
    --state.skip;
    return;
  }
  const size_t before = state.used;
  if (comment) {
    Put(out, leaf->value.text && leaf->value.text->text ? leaf->value.text->text : "");
  } else {
    switch (leaf->kind) {
      case TSQL_IDENT:
        WriteIdentifier(out, leaf);
        break;
      case TSQL_KEYWORD:
        WriteKeyword(out, leaf);
        break;
      case TSQL_CHAR:
        WriteCharacter(out, leaf);
        break;
      case TSQL_EXTERNAL:
        Put(out, leaf->value.entry->name);
        break;
      default:  // constants
        Put(out, leaf->value.text && leaf->value.text->text ? leaf->value.text->text : "");
        break;
    }
  }
  // A shorter alias put in by WriteCharacter can leave used below before, and the unsigned
  // difference would then wrap, hence the comparison first.
  state.lineFeed = state.used > before && memchr(out.text + before, '\n', state.used - before) != nullptr;
}

}  // namespace

WriterMode& TheWriterMode() { return writerMode; }

bool WriterOverflowed() { return state.overflow; }

}  // namespace procstep

using namespace procstep;

// A call with null output clears the position, the skip and the overflow flag; the first call with
// a buffer then empties that buffer. The calls after it must pass the same buffer, since used is
// an offset into it.
extern "C" void QVdbg_AppendToken_Callback(char* output, TSQL_ELT* leaf, size_t capacity) {
  if (!output) {
    state = WriterState{};
    return;
  }
  if (capacity == 0) {
    state.overflow = true;
    return;
  }
  OutputText out{output, capacity};
  if (state.startColumn == 0) {
    state.used = 0;
    output[0] = 0;
  }
  if (!leaf) return;
  switch (leaf->kind) {
    case TSQL_IDENT:
    case TSQL_EXTERNAL:
    case TSQL_KEYWORD:
    case TSQL_CONSTANT:
    case TSQL_CHAR:
    case TSQL_END:
      // Comments go out ahead of the leaf that holds them. The end leaf writes nothing of its own
      // but still delivers the comments after the last word.
      for (TSQL_ELT* item = leaf->u.leaf.comments; item; item = item->next) WriteElement(out, item, true);
      if (leaf->kind != TSQL_END) WriteElement(out, leaf, false);
      break;
    case TSQL_DISCARDED:
      WRITER_RECORD(kMsgDiscardedLeaf);
      break;
    default:
      WRITER_RECORD(kMsgUnknownLeaf);
      break;
  }
}
