// The parameters and local variables of the debugged object: one search of
// its freshly parsed tree enters each declaration as a symbol, with remarks
// on datatypes the debugger does not handle, DEFAULT default values and
// names that look like server globals.
#include "dbg_symb.h"

#include <parsecore/labels.h>
#include <parsecore/parsecore.h>
#include <strings.h>

#include <cctype>
#include <string>

#include "dbg_globlist.h"
#include "dbg_misc.h"
#include "dbg_objsymb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Searches a record's parse tree for parameter and variable declarations and makes each one a
// symbol in the record's table. The entry function gives the search driver the labels to match,
// the name of the callback and two functions that fill and empty the shared search state. The
// callback takes the record from that state, enters the symbol with its datatype, kind and first
// value, and then checks its name. Remarks that cannot be sent are recorded but do not make an
// entry fail.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

// The end mark must stay last, since IsDeclaration has no other way to know where the list stops.
constexpr uint32_t kDeclarationLabels[] = {label::kParam,
                                           label::kParamOption,
                                           label::kParamDefault,
                                           label::kParamDefaultOption,
                                           label::kParamKeywordDefault,
                                           label::kParamKeywordDefaultOption,
                                           label::kVariable,
                                           TSQL_LABEL_END};
// Positions of the sons in a declaration node. The option word has no fixed place, so OptionSonOf
// works it out from the label.
constexpr int32_t kNameSon = 0;
constexpr int32_t kDatatypeSon = 1;
constexpr int32_t kDefaultSon = 3;
constexpr const char* kInputWord = "Input";

bool IsDeclaration(uint32_t value) {
  for (const uint32_t* p = kDeclarationLabels; *p != TSQL_LABEL_END; ++p)
    if (*p == value) return true;
  return false;
}

// The son holding the option word of a parameter declaration, or -1.
int32_t OptionSonOf(uint32_t value) {
  // The option word follows the default value when there is one, so it is son 4 in those forms and
  // son 2 in the form without a default.
  if (value == label::kParamOption) return 2;
  if (value == label::kParamDefaultOption || value == label::kParamKeywordDefaultOption) return 4;
  return -1;
}

// The text of a leaf as the source writes it (keywords in capitals).
std::string LeafText(const TSQL_ELT* leaf) {
  if (!leaf) return "";
  // The kind decides which member of the value may be read. A missing entry, text or keyword gives
  // an empty string, so callers can compare the result without a null check.
  switch (leaf->kind) {
    case TSQL_IDENT:
    case TSQL_EXTERNAL:
      return leaf->value.entry && leaf->value.entry->name ? leaf->value.entry->name : "";
    case TSQL_KEYWORD: {
      const char* keyword = ParsecoreDLL_Code_2_Keyword(leaf->value.code);
      return keyword ? keyword : "";
    }
    case TSQL_CONSTANT:
      return leaf->value.text && leaf->value.text->text ? leaf->value.text->text : "";
    case TSQL_CHAR:
      return std::string(1, static_cast<char>(leaf->value.character));
    default:
      return "";
  }
}

// The first word of the option word, or empty when the declaration has none.
std::string OptionWordOf(TSQL_ELT* declaration) {
  const int32_t son = OptionSonOf(declaration->value.label);
  TSQL_ELT* option = son >= 0 ? SonOf(declaration, son) : nullptr;
  return option ? LeafText(TreeWalkDLL_Find1stLeaf(option)) : "";
}

// Both spellings count in any letter case. Any other word, and the empty text of a declaration
// without an option, makes the parameter input only.
bool IsOutputWord(const std::string& word) {
  return strcasecmp(word.c_str(), "OUTPUT") == 0 || strcasecmp(word.c_str(), "OUT") == 0;
}

// The written text of a son, or false after the writer's message.
bool WriteSon(TSQL_ELT* declaration, int32_t son, std::string& text) {
  if (!WriteToWorkText(SonOf(declaration, son))) return false;
  // Copied at once, because the next WriteSon writes into the same work text.
  text = WorkText();
  return true;
}

// Kind and first value of a parameter declaration (null value: "NULL").
struct ParameterForm {
  uint32_t kind;
  // True when the first value is the written text of the default son; false when it is "NULL",
  // either because there is no default or because the default is the keyword.
  bool valueFromDefault;
};
// Parameters without a default are mandatory; the others are marked as defaulted and already
// assigned. A default followed by OUTPUT gives PARAM_DEFAULT, PARAM_ASSIGNED and PARAM_IN_OUT,
// with the value taken from the default son. The last return serves the keyword default with an
// option, the one parameter label not tested above it.
ParameterForm ParameterFormOf(uint32_t value, bool output) {
  const uint32_t assigned = PARAM_DEFAULT | PARAM_ASSIGNED | (output ? PARAM_IN_OUT : PARAM_IN);
  if (value == label::kParam) return {PARAM_MNDTORY | PARAM_IN, false};
  if (value == label::kParamOption) return {PARAM_MNDTORY | (output ? PARAM_IN_OUT : PARAM_IN), false};
  if (value == label::kParamDefault) return {PARAM_DEFAULT | PARAM_ASSIGNED | PARAM_IN, true};
  if (value == label::kParamDefaultOption) return {assigned, true};
  if (value == label::kParamKeywordDefault) return {PARAM_DEFAULT | PARAM_ASSIGNED | PARAM_IN, false};
  return {assigned, false};
}

bool IsKeywordDefault(uint32_t value) {
  return value == label::kParamKeywordDefault || value == label::kParamKeywordDefaultOption;
}

// Warns about a datatype the debugger does not handle.
void RemarkTextOrImage(const sQVDBG& record, const std::string& datatype, const char* what,
                       const char* name) {
  if (!IsTextOrImage(datatype.c_str())) return;
  if (!SendRemark(
          RemarkPrefix::kWarning,
          {FormatLine("T-SQL datatype '%s' for %s '%s' of object '%s' is not handled in this version of "
                      "the debugger...\r\n",
                      datatype.c_str(), what, name, record.ObjectName)}))
    PROCSTEP_RECORD(kMsgTextOrImage);
}

void RemarkKeywordDefault(const sQVDBG& record, const char* name) {
  bool sent;
  // Only a record without a parent gets the second sentence, about NULL; that is also the first
  // value EnterDeclaration gives such a parameter.
  if (!record.Parent)
    sent =
        SendRemark(RemarkPrefix::kCodeWarning,
                   {FormatLine("Parameter '%s' of procedure '%s' initialized with 'DEFAULT' as default value "
                               "(undocumented).\r\n",
                               name, record.ObjectName),
                    "As SQL Server behaves, this 'DEFAULT' default value is replaced by 'NULL' as default "
                    "value.\r\n"});
  else
    sent = SendRemark(RemarkPrefix::kCodeWarning,
                      {FormatLine("Parameter '%s' of procedure '%s' declared with 'DEFAULT' as default value "
                                  "(undocumented).\r\n",
                                  name, record.ObjectName)});
  if (!sent) PROCSTEP_RECORD(record.Parent ? kMsgDefaultDeclared : kMsgDefaultAsDefault);
}

// Marks and reports a name that looks like a server global: false when
// the mark failed.
bool CheckLookAlike(sQVDBG* record, TSQL_ELT* declaration, const char* name, bool parameter) {
  if (!QVdbg_HasGlobVarName(name)) return true;
  // The mark goes onto an existing symbol, so the declaration has to be entered first. Its outcome
  // alone is the answer.
  const bool marked = QVdbg_AddKindToSymbol(record, name, SYMB_LOOKS_GLB) == 1;
  bool sent;
  if (parameter) {
    // The remark starts with the option word, its first letter made a capital: "output" gives
    // "Output parameter", and a declaration without an option gives "Input parameter". Replacing
    // an empty word also makes sure there is a first letter to read.
    std::string word = OptionWordOf(declaration);
    if (word.empty()) word = kInputWord;
    sent = SendRemark(
        RemarkPrefix::kCodeWarning,
        {FormatLine("%c%s parameter '%s' of procedure '%s' has a name very similar to a SQL Server "
                    "global variable.\r\n",
                    toupper(static_cast<unsigned char>(word[0])), word.c_str() + 1, name,
                    record->ObjectName)});
  } else {
    sent =
        SendRemark(RemarkPrefix::kCodeWarning,
                   {FormatLine("Local variable '%s' of object '%s' has a name very similar to a SQL Server "
                               "global variable.\r\n",
                               name, record->ObjectName)});
  }
  if (!sent) PROCSTEP_RECORD(parameter ? kMsgParamLooksGlobal : kMsgLocalLooksGlobal);
  return marked;
}

// Enters one declaration; false when an operation failed.
bool EnterDeclaration(sQVDBG* record, TSQL_ELT* declaration, const char* name) {
  const uint32_t value = declaration->value.label;
  const bool parameter = value != label::kVariable;
  // The insertion comes first because the setters below look the symbol up by name. Each result is
  // joined as "call, then ok", so a step still runs after an earlier one failed; writing ok first
  // would skip it.
  bool ok = QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC | SYMB_MNG_UNBOUND, name,
                               parameter ? SYMB_PARAM : SYMB_LOCVAR, nullptr) == 1;
  ok = QVdbg_SetSymbolPersistencty(record, name, 0) == 1 && ok;
  // The counter is raised before use, so parameters are numbered from 1 in the order the search
  // meets them. Local variables take no number.
  if (parameter) ok = QVdbg_SetParamNumber(record, name, ++Search().ParamCounter) == 1 && ok;
  std::string datatype;
  if (WriteSon(declaration, kDatatypeSon, datatype)) {
    RemarkTextOrImage(*record, datatype, parameter ? "parameter" : "local variable", name);
    ok = QVdbg_SetSymbolDatatype(record, name, datatype.data()) == 1 && ok;
  } else {
    ok = false;
  }
  // A local variable starts with no value at all, which differs from the text "NULL".
  // QVdbg_LocVarDeclaration_Callback relies on this: it gives "NULL" only to variables whose value
  // is still null.
  if (!parameter) return QVdbg_SetSymbolValue(record, name, nullptr) == 1 && ok;
  const ParameterForm form = ParameterFormOf(value, IsOutputWord(OptionWordOf(declaration)));
  ok = QVdbg_SetSymbolKind(record, name, form.kind) == 1 && ok;
  std::string first = "NULL";
  // For a parameter declared with "= 5" the first value becomes "5". If the default cannot be
  // written, the symbol stays entered but no value is set.
  if (form.valueFromDefault && !WriteSon(declaration, kDefaultSon, first)) return false;
  ok = QVdbg_SetSymbolValue(record, name, first.data()) == 1 && ok;
  if (IsKeywordDefault(value)) RemarkKeywordDefault(*record, name);
  return ok;
}

void PrepareSearch(void* record) {
  Search().SearchRecord = static_cast<sQVDBG*>(record);
  // Starting from 0 for each search makes the numbering begin at 1 again for the next object.
  Search().ParamCounter = 0;
}

void ClearSearch(void*) {
  // Dropping the pointer keeps a later search from working on this record by mistake.
  Search().SearchRecord = nullptr;
  Search().ParamCounter = 0;
}

}  // namespace

bool IsTextOrImage(const char* datatype) {
  // The parenthesis is part of the compared prefix, so "text(16)" matches while a longer type name
  // such as "textual" does not.
  return strcasecmp(datatype, "text") == 0 || strcasecmp(datatype, "image") == 0 ||
         strncasecmp(datatype, "text(", 5) == 0 || strncasecmp(datatype, "image(", 6) == 0;
}

int32_t QVdbg_SQL_x_ParamsOrVariables(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_ParamsOrVariables()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // The callback is given by name as a string, so this text and the name of the extern "C"
  // function below must change together.
  const SearchPattern pattern{"QVdbg_ParamOrVar_Callback", kDeclarationLabels, SearchSuccess::kCompleted};
  FAULTLOG_RETURN(RunSearchDriver(pattern, record->ParseInfo.TreeRoot, &PrepareSearch, &ClearSearch, record));
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_ParamOrVar_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ParamOrVar_Callback()");
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  if (!IsNode(element) || !IsDeclaration(element->value.label))
    PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  const char* name = IdentifierOf(SonOf(element, kNameSon));
  if (!name) FAULTLOG_RETURN(-1);
  sQVDBG* record = Search().SearchRecord;
  bool ok = EnterDeclaration(record, element, name);
  // The name is checked even when the entry failed, so the remark on it is still sent.
  ok = CheckLookAlike(record, element, name, element->value.label != label::kVariable) && ok;
  FAULTLOG_RETURN(ok ? 1 : -1);
}
