// Fuzz target of the verifier. The first byte picks the T-SQL version as
// the parser's target does (its quotient by 5 picks the case flag and the
// sort map), the rest is the text. Every tree that parses goes through a
// whole verification run and the link and action collections as a host
// drives them; the findings buffer must stay within its size and hold whole
// records, and every table handed out is freed.
#include <bigtext/maps.h>
#include <codeaudit/links.h>
#include <codeaudit/parameters.h>
#include <codeaudit/sarg_analysis.h>
#include <codeaudit/statement_checks.h>
#include <codeaudit/variables.h>
#include <codeaudit/verification.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>
#include <win/kernel.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "fuzz_checks.h"

const char* const tsqlfuzz::kTargetName = "audit_fuzz";

namespace {

using tsqlfuzz::Release;
using tsqlfuzz::Require;

constexpr size_t kBufferSize = 65001;
constexpr size_t kRecordLength = 220;

// Boxes are answered with their default button, without a window.
int AnswerDefault(void*, HWND, LPCSTR, LPCSTR, UINT flags) { return win::DefaultMessageBoxButton(flags); }

// A node check kind with the labels a host searches for it.
struct NodeCheck {
  int32_t kind;
  std::initializer_list<uint32_t> labels;
};

// Every node kind; the text kinds (7, 10, 11, 13, 16, 20, 36) find nothing.
const NodeCheck kNodeChecks[] = {
    {1, {30030}},  {2, {30031}},  {3, {30033}},       {4, {30035}},       {5, {30036}},
    {6, {30034}},  {7, {30044}},  {8, {2030}},        {9, {30032}},       {10, {30044}},
    {11, {30044}}, {12, {30020}}, {13, {30044}},      {14, {30058}},      {15, {30060}},
    {16, {30044}}, {17, {2146}},  {18, {30061}},      {19, {2105}},       {20, {30044}},
    {21, {2242}},  {22, {30041}}, {23, {30049}},      {24, {30022}},      {25, {2156}},
    {26, {2085}},  {27, {30049}}, {28, {2144, 5525}}, {29, {30044}},      {30, {30044}},
    {31, {30044}}, {32, {30026}}, {33, {30024}},      {34, {4045, 4554}}, {35, {4046, 4555, 4044, 4553}},
    {36, {30044}}, {37, {30049}}, {38, {2101}},       {39, {2102}},       {40, {30038}},
    {41, {2047}},  {42, {30044}}, {43, {30044}},      {44, {30044}},      {45, {2112}},
    {46, {2106}},  {47, {2107}},  {48, {2165}},       {49, {2075}},       {50, {2073, 2074}},
    {51, {30023}},
};

struct TextCheck {
  int32_t kind;
  const char* text;
};

const TextCheck kTextChecks[] = {
    {1, "."},          {3, "."},     {4, "."},     {5, "."},          {6, "."},
    {7, "DISK"},       {8, " @@"},   {8, ",@@"},   {10, "DISK"},      {11, "RECONFIGURE"},
    {13, "RAISERROR"}, {16, "LOAD"}, {20, "KILL"}, {36, "RAISERROR"},
};

// The host's parameter table: an input parameter without default and an
// output one with a default.
HGLOBAL ParameterTable() {
  HGLOBAL block = GlobalAlloc(GHND, 2 * sizeof(PROC_PARAM));
  Require(block != nullptr, "no parameter table");
  auto* records = static_cast<PROC_PARAM*>(GlobalLock(block));
  std::strcpy(records[0].name, "@a");
  records[0].input = 1;
  std::strcpy(records[1].name, "@b");
  std::strcpy(records[1].defaultValue, "1");
  records[1].input = 0;
  GlobalUnlock(block);
  return block;
}

// The finished buffer: ended within its size, whole records, each but the
// last ending its line.
void CheckBuffer(const std::vector<char>& buffer) {
  const void* end = std::memchr(buffer.data(), '\0', buffer.size());
  Require(end != nullptr, "findings buffer not ended within its size");
  size_t length = static_cast<const char*>(end) - buffer.data();
  Require(length % kRecordLength == 0, "findings buffer holds a partial record");
  for (size_t at = kRecordLength; at < length; at += kRecordLength)
    Require(buffer[at - 2] == '\r' && buffer[at - 1] == '\n', "record not of 220 characters");
  if (length != 0) Require(buffer[length - 1] != '\n', "buffer ends with a line break");
}

void Verify(TSQL_ELT* root, void* sortMap, int32_t ignoreCase) {
  std::vector<char> buffer(kBufferSize, '\0');
  InitVerification(sortMap, ignoreCase, buffer.data(), 1, 1);
  for (const NodeCheck& check : kNodeChecks) {
    for (uint32_t label : check.labels) FindANodeInATree(check.kind, root, label, 1);
  }
  for (const TextCheck& check : kTextChecks) SearchInATree(check.kind, root, check.text);
  VerifWithRecompile(0, 1);
  VerifyDeclareInTree(root);
  HGLOBAL parameters = ParameterTable();
  VerifyParameters(root, PARAM_CHECK_DEFAULTS | PARAM_CHECK_USES, 102, parameters, nullptr);
  GlobalFree(parameters);
  TreatVariables(root, " @a  @b ", " @@rowcount @@error @@trancount ", 1, 1, 1);
  FindSargInATree(root);
  char name[] = "dbo.proc";
  ReturnErrBuffer(nullptr, name);
  CheckBuffer(buffer);
}

void CollectLinksAndActions(TSQL_ELT* root, void* sortMap, int32_t ignoreCase) {
  UpdateLinks(sortMap, ignoreCase, root, 0);
  int32_t tableCount = -1, procedureCount = -1;
  HGLOBAL tables = nullptr, procedures = nullptr;
  GetLinks(&tableCount, &procedureCount, &tables, &procedures);
  Require(tableCount >= 0 && procedureCount >= 0, "negative link counts");
  Require((tableCount == 0 || tables != nullptr) && (procedureCount == 0 || procedures != nullptr),
          "links counted without a table");
  char triggerTable[64] = {};
  int32_t triggerFlags = 0;
  GetTriggerInformation(triggerTable, &triggerFlags);
  Require(std::memchr(triggerTable, '\0', 32) != nullptr, "trigger table name not ended");
  ReleaseTableAndProc();

  int32_t updated = -1;
  LookIfAnyObjectIsUpdated(sortMap, ignoreCase, root, &updated, 0, "srv", 10);
  LookIfAnyObjectIsUpdated(sortMap, ignoreCase, root, &updated, 1, "srv", 4);
  int32_t count = -1;
  HGLOBAL actions = nullptr;
  GetObjectAndAction(&count, &actions);
  Require(count >= 0 && (count == 0 || actions != nullptr), "actions counted without a table");
  if (actions != nullptr) {
    const auto* entries = static_cast<const CODEAUDIT_Action*>(GlobalLock(actions));
    for (int32_t i = 0; i < count; ++i) {
      Require(std::memchr(entries[i].name, '\0', sizeof(entries[i].name)) != nullptr,
              "action name not ended");
      Require(std::memchr(entries[i].secondName, '\0', sizeof(entries[i].secondName)) != nullptr,
              "second name not ended");
    }
    GlobalUnlock(actions);
    Require(GlobalFree(actions) == nullptr, "action table not freed");
  }
  ReleaseAction();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool hooked = (win::SetMessageBoxHook(AnswerDefault, nullptr), true);
  (void)hooked;
  uint8_t first = static_cast<uint8_t>(data[0] - '1');
  int32_t version = first % 5 + 1;
  int32_t ignoreCase = (first / 5) % 2 == 0 ? 1 : 0;
  bool mapped = (first / 10) % 2 != 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  TSQLinfo info{};
  int32_t ok = ParseForestDLL_AnalyzeTSQL(version, &info, nullptr, 0, text, static_cast<uint32_t>(size - 1),
                                          2, 1, 1, 1, 0, 0, 0);
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  if (ok == 1) {
    hmap_handle map = mapped ? _hmapdefine("a-z=A-Z") : nullptr;
    Verify(info.TreeRoot, map, ignoreCase);
    CollectLinksAndActions(info.TreeRoot, map, ignoreCase);
    if (map != nullptr) _hmapfree(map);
    Release(info, tree);
  }
  TreeWalkDLL_FreeTreeHandler(tree);
  return 0;
}
