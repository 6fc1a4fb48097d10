// Parsing a text into a parse result, and checking a value's syntax.
#include <faultlog/call_markers.h>
#include <parseforest/parseforest.h>
#include <treewalk/treewalk.h>

#include <algorithm>
#include <cstring>

#include "lexer.h"
#include "parser.h"

namespace parseforest {
namespace {

// Leaves the lists and handlers alone, so it relies on ResetInfo having emptied them. A subCode of
// 0 means "derive it from the code", which works because none of the subcodes is 0.
void SetError(TSQLinfo* info, int32_t code, const Position& at, int32_t subCode = 0) {
  info->ParseCode = code;
  if (subCode == 0)
    subCode = code == PARSEFOREST_CODE_SYNTAX ? PARSEFOREST_SUBCODE_SYNTAX : PARSEFOREST_SUBCODE_FAILED;
  info->ParseSubCode = subCode;
  info->ParseErrorFlag = 1;
  info->ParseErrorPos1 = at.line;
  info->ParseErrorPos2 = at.column;
  info->ParseErrorPos3 = static_cast<int32_t>(at.offset);
}

}  // namespace
}  // namespace parseforest

using namespace parseforest;

extern "C" {

// The builder owns all that is parsed until Finish, so each early return leaves `info` with codes
// and a position but no lists.
int32_t ParseForestDLL_AnalyzeTSQL(int32_t tsqlVersion, TSQLinfo* info, HWND, int32_t, const char* text,
                                   uint32_t length, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                   int32_t) {
  // Tested before the clean-up callback runs: a call without a result costs the client nothing,
  // and its tree stays.
  if (info == nullptr) {
    RecordParseError(__LINE__, "ParseForestDLL_AnalyzeTSQL()", "no parse result given");
    return 0;
  }
  // The callback comes before the reset, so a client that holds its tree through this same `info`
  // can still reach it.
  DropClientTree();
  ResetInfo(info);
  if (text == nullptr) {
    RecordParseError(__LINE__, "ParseForestDLL_AnalyzeTSQL()", "no text given");
    SetError(info, PARSEFOREST_CODE_FAILED, Position{});
    return 0;
  }
  Dialect dialect;
  if (!DialectOf(tsqlVersion, &dialect)) {
    RecordParseError(__LINE__, "ParseForestDLL_AnalyzeTSQL()", "unknown T-SQL version");
    SetError(info, PARSEFOREST_CODE_FAILED, Position{});
    return 0;
  }
  TreeWalkDLL_GetTsqlTreeId();  // the tree handler lives while a tree does
  // About one name bucket per 64 characters of text.
  parsecore::TreeBuilder builder(static_cast<int32_t>(std::clamp<uint32_t>(length / 64, 16, 4096)));
  // The constructor reports a failed allocation through Good().
  if (!builder.Good()) {
    RecordParseError(__LINE__, "ParseForestDLL_AnalyzeTSQL()", "no memory for the parse");
    SetError(info, PARSEFOREST_CODE_FAILED, Position{});
    return 0;
  }
  // The text is taken by length and needs no terminating NUL.
  ParseOutcome outcome = ParseText(std::string_view(text, length), dialect, builder);
  if (!outcome.ok || !builder.Good()) {
    // Memory is tested first: once the builder has failed it hands out nulls, and whatever the
    // parser says then is no verdict on the text.
    if (outcome.noMemory || !builder.Good()) {
      RecordParseError(__LINE__, "ParseForestDLL_AnalyzeTSQL()", "no memory for the parse");
      SetError(info, PARSEFOREST_CODE_FAILED, outcome.errorAt);
    } else if (outcome.tooDeep) {
      RecordParseError(__LINE__, "ParseForestDLL_AnalyzeTSQL()", "too deeply nested");
      SetError(info, PARSEFOREST_CODE_FAILED, outcome.errorAt, PARSEFOREST_SUBCODE_TOO_DEEP);
    } else {
      // A syntax error is reported in `info` only, whereas the other failures are also recorded as
      // library errors.
      SetError(info, PARSEFOREST_CODE_SYNTAX, outcome.errorAt);
    }
    return 0;  // the builder releases what was built
  }
  // From here on the caller owns the lists and handlers and must release them.
  parsecore::ParseLists lists = builder.Finish(outcome.root);
  info->ParseSymbols = lists.names;
  info->TreeRoot = lists.root;
  info->CommentList = lists.commentList;
  info->LeafList = lists.leafList;
  info->TreeList = lists.nodeList;
  std::memcpy(info->ParseMemHandlers, lists.heaps, sizeof info->ParseMemHandlers);
  // The error flag and position keep the values ResetInfo gave them.
  info->ParseCode = PARSEFOREST_CODE_OK;
  info->ParseSubCode = PARSEFOREST_SUBCODE_OK;
  return 1;
}

// Neither runs the clean-up callback nor hands out a tree, so a client can check a value while it
// holds a parse result.
int32_t ParseForestDLL_CheckTextSyntax(uint32_t element, const char* text, int32_t tsqlVersion,
                                       int32_t* errorLine, int32_t* errorColumn, int32_t* errorOffset,
                                       int32_t* length) {
  // Set first, so that each refusal below leaves -1 in the outputs.
  for (int32_t* out : {errorLine, errorColumn, errorOffset, length}) {
    if (out != nullptr) *out = -1;
  }
  if (element != PARSEFOREST_ELEMENT_VALUE || text == nullptr) {
    RecordParseError(__LINE__, "ParseForestDLL_CheckTextSyntax()", "unknown grammar element or no text");
    return 0;
  }
  Dialect dialect;
  if (!DialectOf(tsqlVersion, &dialect)) {
    RecordParseError(__LINE__, "ParseForestDLL_CheckTextSyntax()", "unknown T-SQL version");
    return 0;
  }
  std::string_view source(text);
  // The length is that of the whole text up to its NUL, set before the parse and thus the same on
  // success and on a syntax error: 4 for "12.5".
  if (length != nullptr) *length = static_cast<int32_t>(source.size());
  // Finish is never called, so the destructor releases whatever the check built.
  parsecore::TreeBuilder builder;
  ParseOutcome outcome = ParseValue(source, dialect, builder);
  // On success the three error outputs stay at -1.
  if (outcome.ok) return 1;
  if (errorLine != nullptr) *errorLine = outcome.errorAt.line;
  if (errorColumn != nullptr) *errorColumn = outcome.errorAt.column;
  if (errorOffset != nullptr) *errorOffset = static_cast<int32_t>(outcome.errorAt.offset);
  return 0;
}

}  // extern "C"
