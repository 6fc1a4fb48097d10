// The four server options a record emulates ('allow nested triggers',
// self_recursion, triggers and rowcount): their setters and getters, and
// the SET statements of the debugged code that change them.
#include "dbg_misc.h"

#include <bigtext/bigtext.h>
#include <parsecore/labels.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dbg_options.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Keeps the emulated server options in the record and changes them either through the exported
// setters or from SET statements in the debugged code. For the latter, a search calls
// QVdbg_OptionSet_Callback on SET nodes, which has the statement written out as text and scanned
// for the option keywords; the values found go through the same setters. A setter reports the
// change to the host before it stores the value. The callback gets its record from the shared
// search state, so it works only within QVdbg_LookForOptionsSet.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Longer names are cut to this length before the symbol lookup.
constexpr size_t kVariableNameLength = 30;
// The characters of a variable's name.
constexpr const char* kVariableNameClass = "[A-Za-z0-9@#_$\x80-\xFE]";
// A set of one label, which makes the search driver install a single pattern.
constexpr uint32_t kSetLabels[] = {parsecore::label::kSet, TSQL_LABEL_END};

const char* OnOff(int32_t value) { return value ? "ON" : "OFF"; }

// The common start of every setter and getter: false for a null record
// (message 33), else the record's output function selected.
bool Selected(sQVDBG* record) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return false;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  return true;
}

// One reader for the four options, the member pointer choosing the field. A null record is
// recorded as an error, while a null `value` just answers 0.
int32_t Get(sQVDBG* record, const int32_t sQVDBG::*field, int32_t* value) {
  if (!Selected(record) || !value) return 0;
  *value = record->*field;
  return 1;
}

// The first occurrence of the word without regard to case, or null.
char* FindNoCase(const char* text, const char* word) {
  // Passing null through lets a caller chain searches without testing each result.
  return text ? const_cast<char*>(strcasestr(text, word)) : nullptr;
}

// Sets an ON/OFF option from the word after the option's keyword: the
// earlier of " ON" and " OFF" from there; 1 only when that word ends the
// statement and is ON.
void SetSwitch(sQVDBG* record, const char* text, const char* keyword,
               int32_t (*set)(sQVDBG* record, int32_t value)) {
  // A statement without the keyword leaves the option unchanged, so every SET statement can be
  // tried against each switch.
  char* found = FindNoCase(text, keyword);
  if (!found) return;
  char* value = _hstrmin(FindNoCase(found, " ON"), FindNoCase(found, " OFF"));
  // The added 1 skips the blank: "SET TRIGGERS ON" leaves "ON" and gives 1, "SET TRIGGERS OFF"
  // leaves "OFF" and gives 0.
  if (value) set(record, _hstricmp(value + 1, "ON") == 0 ? 1 : 0);
}

// The row count given by a variable: its value read as a number, 0 with a
// warning when it has none or is NULL; false (message 138) when it is not
// a symbol of the object.
bool RowCountOfVariable(sQVDBG* record, const char* at, long* count) {
  // The name ends at the first character outside the class, so whatever follows the variable in
  // the statement is not part of the lookup.
  const size_t length = std::min<size_t>(_hstrspnex(at, kVariableNameClass), kVariableNameLength);
  const std::string name(at, length);
  const char* value = QVdbg_GetSymbolValue(record, name.c_str());
  // The error result is a special pointer, recognised by its address, and has to be sorted out
  // before the value is read as a string. It differs from null, which means a known symbol that
  // has no value yet.
  if (value == QVdbg_HPSTR_ERROR()) {
    PROCSTEP_RECORD(kMsgValueNotVisibleForRowCount);
    return false;
  }
  if (!value) {
    std::string first = "Variable '" + name + "' of object '" + record->ObjectName +
                        "' is undeclared yet (its DECLARE was jumped).\r\n";
    SendRemark(RemarkPrefix::kWarning,
               {first.c_str(),
                "Variable will automatically be declared and then initialized with a 'NULL' value;\r\n",
                "thus, as SQL Server behaves, ROWCOUNT is set to 0.\r\n"});
    // Only the row count falls back to 0 here; the variable's own value is not written.
    value = "0";
  } else if (_hstricmp(value, "NULL") == 0) {
    std::string first =
        "Variable '" + name + "' of object '" + record->ObjectName + "' has a 'NULL' value.\r\n";
    SendRemark(RemarkPrefix::kWarning, {first.c_str(), "As SQL Server behaves, ROWCOUNT is set to 0.\r\n"});
    value = "0";
  }
  *count = strtol(value, nullptr, 10);
  return true;
}

// An ON/OFF SET option: its line, then the value.
int32_t SetSetOption(sQVDBG* record, int32_t sQVDBG::*field, const char* option, int32_t on) {
  // Shared by the self_recursion and triggers setters. The value is stored as given, and any
  // nonzero value is reported as ON.
  if (!Selected(record)) return 0;
  SendRemark(RemarkPrefix::kMessage,
             {FormatLine("SET-option '%s' has been set '%s' for object '%s'.\r\n", option, OnOff(on),
                         record->ObjectName)},
             kPlainText);
  record->*field = on;
  return 1;
}

// Hands the record to the callback, which receives only an element and a code.
void PrepareOptionsSearch(void* record) { Search().SearchRecord = static_cast<sQVDBG*>(record); }
void ClearOptionsSearch(void*) { Search().SearchRecord = nullptr; }

}  // namespace

int32_t QVdbg_HandleSetOptions(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_HandleSetOptions()");
  if (!WriteToWorkText(node)) FAULTLOG_RETURN(-1);
  // This points into the shared work text and holds only until the next WriteToWorkText.
  const char* text = WorkText();
  SetSwitch(record, text, "SELF_RECURSION", &QVdbg_SetSelfRecursion);
  SetSwitch(record, text, "TRIGGERS", &QVdbg_SetTriggers);
  // ROWCOUNT takes a number or a variable instead of ON or OFF, so it is read here and not by
  // SetSwitch.
  const char* rowcount = FindNoCase(text, "ROWCOUNT");
  if (!rowcount) FAULTLOG_RETURN(1);
  const char* after = rowcount + strlen("ROWCOUNT");
  // "SET ROWCOUNT 10" leaves " 10" after the keyword; skipping the blank puts the first character
  // of the value under the tests below.
  if (*after == ' ') ++after;
  long count = 0;
  // A variable is looked up, a sign or digit is read as a number, and anything else is reported
  // and ignored. The number test checks for the end of the text first, because strchr also finds
  // the terminator.
  if (*after == '@') {
    if (!RowCountOfVariable(record, after, &count)) FAULTLOG_RETURN(-1);
  } else if (*after && strchr("+-0123456789", *after)) {
    count = strtol(after, nullptr, 10);
  } else {
    SendRemark(
        RemarkPrefix::kCodeWarning,
        {"Current instruction cannot be correctly taken into account: debugger has ignored it.\r\nPlease "
         "report this warning and the related SQL statement to Tavrel Software."});
    PROCSTEP_RECORD(kMsgInstructionIgnored);
    // An unreadable row count still answers 1, so the callback does not report a failure for it.
    FAULTLOG_RETURN(1);
  }
  QVdbg_SetRowCount(record, static_cast<int32_t>(count));
  FAULTLOG_RETURN(1);
}

// Answers 1 only if the search itself returned 1; unlike the numbering search, a result of 0
// counts as failure here.
int32_t QVdbg_LookForOptionsSet(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_LookForOptionsSet()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const SearchPattern pattern{"QVdbg_OptionSet_Callback", kSetLabels, SearchSuccess::kCompleted};
  FAULTLOG_RETURN(RunSearchDriver(pattern, node, &PrepareOptionsSearch, &ClearOptionsSearch, record));
}

}  // namespace procstep

using namespace procstep;

// Turns the statement's result into the search's answer: -1 when it could not be applied, else 1.
// Any element other than a SET node is refused with an error.
extern "C" int32_t QVdbg_OptionSet_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_OptionSet_Callback()");
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  if (!IsNode(element) || element->value.label != parsecore::label::kSet)
    PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  FAULTLOG_RETURN(QVdbg_HandleSetOptions(Search().SearchRecord, element) == -1 ? -1 : 1);
}

// Stores the flag for this record only; the server's own configuration is not touched here.
extern "C" int32_t QVdbg_AllowNestedTriggers(sQVDBG* record, int32_t allowed) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AllowNestedTriggers()");
  if (!Selected(record)) FAULTLOG_RETURN(0);
  SendRemark(RemarkPrefix::kMessage,
             {FormatLine("sp_configure-flag 'allow nested triggers' is %s for debugging of object '%s',\r\n",
                         OnOff(allowed), record->ObjectName),
              "according to current configuration of your SQL Server.\r\n"},
             kPlainText);
  record->NestedTriggersAllowed = allowed;
  FAULTLOG_RETURN(1);
}

extern "C" int32_t QVdbg_SetSelfRecursion(sQVDBG* record, int32_t on) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSelfRecursion()");
  FAULTLOG_RETURN(SetSetOption(record, &sQVDBG::SelfRecursion, "self_recursion", on));
}

extern "C" int32_t QVdbg_SetTriggers(sQVDBG* record, int32_t on) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetTriggers()");
  FAULTLOG_RETURN(SetSetOption(record, &sQVDBG::TriggersSet, "triggers", on));
}

// A count of 0 means that the option is off and gets its own wording. Just one of the two texts is
// formatted per call, which matters because both would use the same line buffer.
extern "C" int32_t QVdbg_SetRowCount(sQVDBG* record, int32_t count) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetRowCount()");
  if (!Selected(record)) FAULTLOG_RETURN(0);
  SendRemark(RemarkPrefix::kMessage,
             {count ? FormatLine("SET-option 'rowcount' has been set to '%ld' for object '%s'.\r\n",
                                 static_cast<long>(count), record->ObjectName)
                    : FormatLine("SET-option 'rowcount' has been turned off for object '%s'.\r\n",
                                 record->ObjectName)},
             kPlainText);
  record->RowCountSet = count;
  FAULTLOG_RETURN(1);
}

// Like the other three getters, answers 0 and leaves the target unwritten when the record or the
// pointer is null.
extern "C" int32_t QVdbg_AreNestedTriggersAllowed(sQVDBG* record, int32_t* allowed) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AreNestedTriggersAllowed()");
  FAULTLOG_RETURN(Get(record, &sQVDBG::NestedTriggersAllowed, allowed));
}

extern "C" int32_t QVdbg_IsSelfRecursionSet(sQVDBG* record, int32_t* on) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsSelfRecursionSet()");
  FAULTLOG_RETURN(Get(record, &sQVDBG::SelfRecursion, on));
}

extern "C" int32_t QVdbg_AreTriggersSet(sQVDBG* record, int32_t* on) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AreTriggersSet()");
  FAULTLOG_RETURN(Get(record, &sQVDBG::TriggersSet, on));
}

// A value of 0 means that no row count is set.
extern "C" int32_t QVdbg_IsRowCountSet(sQVDBG* record, int32_t* count) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsRowCountSet()");
  FAULTLOG_RETURN(Get(record, &sQVDBG::RowCountSet, count));
}
