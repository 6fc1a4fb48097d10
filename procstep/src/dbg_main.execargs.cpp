// The arguments of EXECUTE statements: one search that marks the variables
// passed for OUTPUT and the parameter names of named arguments, stamps
// those names for a step's text, or records every argument as a step-into
// cell of the called procedure's record.
#include <parsecore/labels.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Walks the arguments of EXECUTE statements with one search whose callback serves several
// purposes. The entry function checks mode, child and element, and PrepareSearch turns them into
// the shared search state that the callback reads for each argument. The callback marks variables
// and parameter names in the symbol table, then either stamps the name in the tree or passes the
// argument on to become a cell of the child. Argument numbers come from a counter in that shared
// state, so two of these searches must not overlap.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

// Each label listed here needs a row in kForms, because the callback fails on a label it cannot
// find there. TSQL_LABEL_END has to stay last.
constexpr uint32_t kArgumentLabels[] = {
    label::kArgValue,        label::kArgOutput,   label::kArgOut,           label::kArgNamed,
    label::kArgNamedOutput,  label::kArgNamedOut, label::kArgNamedVariable, label::kArgDefault,
    label::kArgNamedDefault, TSQL_LABEL_END};
constexpr uint32_t kCountingMask = SYMB_LOCVAR | SYMB_PARAM | SYMB_EXTERN;
// The cast makes the constant comparable with a byte of text: where char is signed, both sides are
// -93, whereas a plain 163 would never match.
constexpr char kPound = static_cast<char>(163);
constexpr char kYen = static_cast<char>(165);
constexpr const char* kCannotStepInto =
    "Cannot enable execution of the 'step into' operation on this procedure !\r\n";

// What the sons of one argument form hold; -1 for none.
struct ArgumentForm {
  uint32_t label;
  int32_t variableSon;  // the variable passed
  int32_t paramSon;     // the parameter name of a named argument
  int32_t valueSon;     // the written value: -2 the whole argument
  // PARAM_IN or PARAM_IN_OUT, handed on as the flags of QVdbg_RecordSPexecParam.
  uint32_t kind;
};
constexpr int32_t kWholeArgument = -2;
// In the kArgNamedOutput row, son 0 is the parameter name and son 2 the variable. Rows with a
// variable need no value son, because RecordArgument then uses the variable's name as the text.
constexpr ArgumentForm kForms[] = {
    {label::kArgValue, -1, -1, kWholeArgument, PARAM_IN},
    {label::kArgOutput, 0, -1, -1, PARAM_IN_OUT},
    {label::kArgOut, 0, -1, -1, PARAM_IN_OUT},
    {label::kArgNamed, -1, 0, 2, PARAM_IN},
    {label::kArgNamedOutput, 2, 0, -1, PARAM_IN_OUT},
    {label::kArgNamedOut, 2, 0, -1, PARAM_IN_OUT},
    {label::kArgNamedVariable, 2, 0, -1, PARAM_IN},
    {label::kArgDefault, -1, -1, kWholeArgument, PARAM_IN},
    {label::kArgNamedDefault, -1, 0, 2, PARAM_IN},
};

const ArgumentForm* FormOf(uint32_t label) {
  for (const ArgumentForm& form : kForms)
    if (form.label == label) return &form;
  return nullptr;
}

struct DriverContext {
  sQVDBG* record;
  sQVDBG* child;
  // False when the search starts at the root of the record's parse tree instead of at a given
  // element.
  bool fromElement;
  int32_t mode;
};

void PrepareSearch(void* context) {
  const auto& c = *static_cast<DriverContext*>(context);
  SearchState& search = Search();
  search.SearchRecord = c.record;
  search.SearchChildRecord = c.child;
  search.ParamCounter = 0;
  // A search from an element stamps in mode 0 and records in mode 1, so the two are not on
  // together. A search of the whole tree sets both to 0 and only marks symbols.
  search.StampNamedParams = c.fromElement && c.mode == 0 ? 1 : 0;
  search.RecordArgs = c.fromElement ? c.mode : 0;
}

void ClearSearch(void*) {
  SearchState& search = Search();
  search.SearchRecord = search.SearchChildRecord = nullptr;
  search.ParamCounter = search.StampNamedParams = search.RecordArgs = 0;
}

// A variable counts when the object sees it and it is more than the name of
// a called procedure's parameter.
bool VariableCounts(sQVDBG* record, const char* name) {
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL)) return false;
  const sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  // A symbol with SYMB_EXTERN as its only bit under the mask is just a parameter name and does not
  // count. SYMB_EXTERN together with SYMB_LOCVAR does, since the object has a variable of that
  // name too.
  return data && (data->KindBits & kCountingMask) != SYMB_EXTERN;
}

// A name the object already knows keeps its kinds and gains SYMB_EXTERN, because a variable may
// share its name with a parameter. An unknown name is inserted with that kind alone, which
// VariableCounts then rejects.
bool MarkParameterName(sQVDBG* record, const char* name) {
  if (QVdbg_SymbolExists(record, name, SCOPE_ALL))
    return QVdbg_AddKindToSymbol(record, name, SYMB_EXTERN) == 1;
  return QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, name, SYMB_EXTERN,
                            nullptr) == 1;
}

// Records one argument into the search's child, or warns about one beyond
// the last position: false on failure.
bool RecordArgument(TSQL_ELT* element, const ArgumentForm& form, const char* variable, const char* param) {
  SearchState& search = Search();
  sQVDBG* record = search.SearchRecord;
  const int32_t number = search.ParamCounter + 1;
  // An argument past the limit gets no cell but is not a failure: true lets the search go on. In
  // the warning branch the counter still advances, so the next surplus argument is reported under
  // its own number.
  if (number > kMaxArguments) {
    if (CurrentOutput()) {
      search.ParamCounter = number;
      SendRemark(
          RemarkPrefix::kCodeWarning,
          {FormatLine("Attempt to call the stored procedure '%s' with more than %d arguments: argument "
                      "#%d ignored.\r\n",
                      record->CallableSPName, kMaxArguments, number)});
    } else {
      PROCSTEP_RECORD(kMsgTooManyArguments);
    }
    return true;
  }
  search.ParamCounter = number;
  // Holds a copy of its own, because QVdbg_RecordSPexecParam may write a quoted value into the
  // same work text this one was read from.
  std::string value;
  if (variable) {
    value = variable;
  } else {
    if (!WriteToWorkText(form.valueSon == kWholeArgument ? element : SonOf(element, form.valueSon)))
      return false;
    value = WorkText();
  }
  return QVdbg_RecordSPexecParam(record, search.SearchChildRecord, number, param, value.data(),
                                 static_cast<int32_t>(form.kind)) == 1;
}

bool IsWordStart(char c) {
  // Without the cast, a byte such as 0xE9 would be negative where char is signed and would fail
  // the range test for 0x80 to 0xFE.
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' || (u >= 0x80 && u <= 0xFE);
}

// Copies the text between single quotes into WorkText: false after message
// 23 when it does not fit.
bool QuoteIntoWorkText(const char* text) {
  const size_t length = strlen(text);
  // Two quotes and the terminator come on top of the text: abc needs six bytes.
  if (length + 3 > kWorkTextSize) {
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  // Built aside first, so that a text already lying in the work text is read whole before it is
  // overwritten.
  std::string quoted = "'" + std::string(text, length) + "'";
  memcpy(WorkText(), quoted.c_str(), quoted.size() + 1);
  return true;
}

}  // namespace

const char* OrdinalSuffix(int32_t number) {
  switch (number) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

int32_t QVdbg_SQL_x_ParametersAtSPexec(sQVDBG* record, sQVDBG* child, TSQL_ELT* element, int32_t mode) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_ParametersAtSPexec()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const bool marking = mode == 0 && !child;
  const bool recording = mode == 1 && child && element;
  // Two combinations are accepted: mode 0 without a child, with or without an element, and mode 1
  // with both a child and an element. Recording over a whole tree is refused, as it would mix the
  // arguments of several calls in one child.
  if (!marking && !recording) PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, 0);
  DriverContext context{record, child, element != nullptr, mode};
  const SearchPattern pattern{"QVdbg_ParametersAtSPexec_Callback", kArgumentLabels,
                              SearchSuccess::kCompleted};
  FAULTLOG_RETURN(RunSearchDriver(pattern, element ? element : record->ParseInfo.TreeRoot, &PrepareSearch,
                                  &ClearSearch, &context));
}

// Turns one argument into a cell at the end of the child's list. The value is resolved in the
// caller's record now, and on a failure the child's list stays as it was.
int32_t QVdbg_RecordSPexecParam(sQVDBG* record, sQVDBG* child, int32_t number, const char* paramName,
                                char* valueText, int32_t flags) {
  FAULTLOG_MARK_FUNCTION("QVdbg_RecordSPexecParam()");
  if (!record || !child) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // Only the bits 0x40 and 0x80 can pass: 0x41 fails on its low six bits and 0x100 on the upper
  // limit.
  if (flags > 255 || flags < 0 || (flags & 0x3F) != 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if ((flags & (PARAM_IN | PARAM_IN_OUT)) == 0) PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, 0);
  if (!valueText) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  const bool isVariable = valueText[0] == '@';
  if ((flags & PARAM_IN_OUT) && !isVariable) {
    if (!SendRemark(RemarkPrefix::kCodeError,
                    {FormatLine("Should have passed a variable because 'output' is used for the %d%s "
                                "parameter.\r\n",
                                number, OrdinalSuffix(number)),
                     kCannotStepInto}))
      PROCSTEP_RECORD(kMsgOutputNotVariable);
    FAULTLOG_RETURN(0);
  }
  const char* value = valueText;
  // NULL in either case is kept as written; the word test below would otherwise turn it into the
  // string 'NULL'.
  if (strcasecmp(valueText, "NULL") != 0) {
    if (isVariable) {
      value = Library().TestSwitch ? "NULL" : QVdbg_GetSymbolValue(record, valueText);
      // The error answer is recognised by its address, not by its text. A null answer is treated
      // as unreadable as well.
      if (!value || value == QVdbg_HPSTR_ERROR()) {
        if (!SendRemark(
                RemarkPrefix::kCodeError,
                {FormatLine("Value of variable '%s' cannot be accessed from the body of object '%s'.\r\n",
                            valueText, record->CallableSPName),
                 kCannotStepInto}))
          PROCSTEP_RECORD(kMsgValueNotVisible);
        FAULTLOG_RETURN(0);
      }
    } else if (valueText[0] != kPound && valueText[0] != kYen && IsWordStart(valueText[0]) &&
               !(record->TSqlVersion == 5 && strcasecmp(valueText, "DEFAULT") == 0)) {
      // A bare word is a string to EXECUTE, so abc becomes 'abc', while 12 and an already quoted
      // text do not start a word and stay as they are. DEFAULT stays bare only when TSqlVersion is
      // 5.
      if (!QuoteIntoWorkText(valueText)) FAULTLOG_RETURN(0);
      value = WorkText();
    }
  }
  // A named argument gets the number -1 and its name; a positional one gets its number and a null
  // name. The order check below relies on that difference.
  sSTEPINTOcell* cell = QVdbg_AllocStepIntoCell(
      static_cast<uint32_t>(flags) & (PARAM_IN | PARAM_IN_OUT), isVariable ? valueText : nullptr, value,
      paramName ? -1 : number, paramName, nullptr, nullptr, nullptr);
  if (!cell) FAULTLOG_RETURN(0);
  // Looking at the last cell is enough, since cells are appended in call order: in "@a = 1, 2" the
  // second argument finds a tail with a name and is refused. The new cell is not linked yet and
  // must be freed here.
  if (child->CellsTail && child->CellsTail->ParamName && !paramName) {
    if (!SendRemark(
            RemarkPrefix::kCodeError,
            {FormatLine("Must pass parameter number %d and subsequent parameters as '@name = value'.\r\n",
                        number),
             "Once the form '@name = value' has been used, all subsequent parameters must be passed in "
             "the form '@name = value'.\r\n"}))
      PROCSTEP_RECORD(kMsgPositionAfterName);
    QVdbg_FreeStepIntoCell(cell);
    FAULTLOG_RETURN(0);
  }
  AppendStepIntoCell(child, cell);
  FAULTLOG_RETURN(1);
}

}  // namespace procstep

using namespace procstep;

// Handles one argument found by the search and answers 1, or -1 on failure. Symbols are marked
// before anything is recorded, so marks made for an argument remain even if its cell cannot be
// built.
extern "C" int32_t QVdbg_ParametersAtSPexec_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ParametersAtSPexec_Callback()");
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  const ArgumentForm* form = IsNode(element) ? FormOf(element->value.label) : nullptr;
  if (!form) PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  SearchState& search = Search();
  sQVDBG* record = search.SearchRecord;
  const char* variable = nullptr;
  const char* param = nullptr;
  TSQL_ELT* paramLeaf = nullptr;
  if (form->variableSon >= 0 && !(variable = IdentifierOf(SonOf(element, form->variableSon))))
    FAULTLOG_RETURN(-1);
  if (form->paramSon >= 0 && !(param = IdentifierOf(SonOf(element, form->paramSon), &paramLeaf)))
    FAULTLOG_RETURN(-1);
  const bool counts = variable && VariableCounts(record, variable);
  // The called procedure can change a variable passed for OUTPUT, hence the extra kind. A variable
  // that does not count is left unmarked without failing the search.
  if (form->kind == PARAM_IN_OUT && counts && QVdbg_AddKindToSymbol(record, variable, SYMB_ALTERABLE) != 1)
    FAULTLOG_RETURN(-1);
  if (param && !MarkParameterName(record, param)) FAULTLOG_RETURN(-1);
  bool ok = true;
  if (search.RecordArgs == 1) ok = RecordArgument(element, *form, variable, param);
  if (param && search.StampNamedParams == 1) {
    // The stamp goes on the leaf of the tree, so a name that came without its leaf cannot be
    // stamped and the argument fails.
    if (paramLeaf)
      paramLeaf->kind = TSQL_EXTERNAL;
    else {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      ok = false;
    }
  }
  FAULTLOG_RETURN(ok ? 1 : -1);
}
