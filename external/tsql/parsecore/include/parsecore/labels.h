// The labels of the T-SQL trees, one named constant per label, from the one
// list below that the grammars, their tests and LABELS.md (external/tsql,
// the son layouts) share. Clients compare these numbers, so they never
// change; the same construct has the same label in every dialect.
#pragma once

#include <cstdint>

// X(name, number): every label, by construct.
#define PARSECORE_LABELS(X)                                               \
  /* lists: son 0 an item, each later son a pair (",", item) */           \
  X(Pair, 3)                                                              \
  /* objects, statement holders and blocks */                             \
  X(Procedure, 30015)                                                     \
  X(ProcHeader, 2201)                                                     \
  X(ParamList, 2204)                                                      \
  X(Params, 2205)                                                         \
  X(Trigger, 30019)                                                       \
  X(TriggerHeader, 2203)                                                  \
  X(TriggerTable, 2150)                                                   \
  X(TriggerKinds, 2206)                                                   \
  X(TriggerInsert, 2147)                                                  \
  X(TriggerUpdate, 2148)                                                  \
  X(TriggerDelete, 2149)                                                  \
  X(Statement, 2200)                                                      \
  X(Sequence, 2202)                                                       \
  X(Block, 2010)                                                          \
  X(Begin, 2011)                                                          \
  X(End, 2012)                                                            \
  /* control of flow */                                                   \
  X(If, 2077)                                                             \
  X(IfElse, 2078)                                                         \
  X(While, 2164)                                                          \
  X(Break, 2013)                                                          \
  X(Continue, 2015)                                                       \
  X(Goto, 2061)                                                           \
  X(LabelDef, 2062)                                                       \
  X(LabelStatement, 30039)                                                \
  X(Return, 2112)                                                         \
  X(ReturnStatus, 2113)                                                   \
  X(UpdateColumn, 2146)                                                   \
  /* declarations, parameters and SET */                                  \
  X(Declare, 2030)                                                        \
  X(DeclareList, 30023)                                                   \
  X(Variable, 2157)                                                       \
  X(Datatype, 9002)                                                       \
  X(Param, 2096)                                                          \
  X(ParamOption, 2097)                                                    \
  X(ParamDefault, 2098)                                                   \
  X(ParamDefaultOption, 2099)                                             \
  X(ParamKeywordDefault, 5518)                                            \
  X(ParamKeywordDefaultOption, 5519)                                      \
  X(Group, 9009)                                                          \
  X(Set, 30061)                                                           \
  X(SetNames, 9004)                                                       \
  X(Value, 407)                                                           \
  /* EXECUTE */                                                           \
  X(Execute, 30038)                                                       \
  X(ExecProc, 2101)                                                       \
  X(ExecProcGroup, 2102)                                                  \
  X(ExecVar, 2103)                                                        \
  X(ExecVarGroup, 2104)                                                   \
  X(CallStatement, 2087)                                                  \
  X(Call, 2088)                                                           \
  X(CallStatus, 2089)                                                     \
  X(ExecStatus, 2046)                                                     \
  X(ExecStatusVar, 2056)                                                  \
  X(ExecOption, 2165)                                                     \
  X(ArgValue, 2047)                                                       \
  X(ArgOutput, 2048)                                                      \
  X(ArgOut, 2049)                                                         \
  X(ArgNamed, 2050)                                                       \
  X(ArgNamedOutput, 2051)                                                 \
  X(ArgNamedOut, 2052)                                                    \
  X(ArgNamedVariable, 2054)                                               \
  X(ArgDefault, 4026)                                                     \
  X(ArgNamedDefault, 4027)                                                \
  X(ArgList, 9021)                                                        \
  X(ExecString, 4523)                                                     \
  X(ExecStrings, 4524)                                                    \
  X(Assignment, 2126)                                                     \
  /* SELECT */                                                            \
  X(Select, 30044)                                                        \
  X(SelectUnion, 30055)                                                   \
  X(SelectNested, 2240)                                                   \
  X(Union, 2110)                                                          \
  X(SelectList, 9022)                                                     \
  X(Star, 2105)                                                           \
  X(SelectItem, 2108)                                                     \
  X(HeadingItem, 2229)                                                    \
  X(Into, 2085)                                                           \
  X(IntoVariables, 2118)                                                  \
  X(From, 2143)                                                           \
  X(FromList, 9023)                                                       \
  X(FromItem, 2144)                                                       \
  X(FromItemMicrosoft, 5525)                                              \
  X(OptimizerHints, 2246)                                                 \
  X(IndexHint, 2247)                                                      \
  X(Join, 2250)                                                           \
  X(JoinWords, 2251)                                                      \
  X(JoinParens, 2252)                                                     \
  X(Where, 2163)                                                          \
  X(GroupBy, 2073)                                                        \
  X(GroupByAll, 2074)                                                     \
  X(GroupByWith, 2249)                                                    \
  X(Having, 2075)                                                         \
  X(OrderBy, 2109)                                                        \
  X(OrderItem, 2106)                                                      \
  X(Compute, 2111)                                                        \
  X(Computes, 2244)                                                       \
  X(Browse, 2114)                                                         \
  X(Aggregate, 2107)                                                      \
  /* tables and names */                                                  \
  X(TableInserted, 9101)                                                  \
  X(TableRead, 9102)                                                      \
  X(TableUpdated, 9103)                                                   \
  X(TableDeleted, 9104)                                                   \
  X(AliasedName, 9105)                                                    \
  X(Name, 9001)                                                           \
  /* INSERT, UPDATE, DELETE */                                            \
  X(InsertStatement, 30043)                                               \
  X(InsertValues, 2079)                                                   \
  X(InsertSelect, 2080)                                                   \
  X(InsertIntoValues, 2081)                                               \
  X(InsertIntoSelect, 2082)                                               \
  X(InsertOther, 2083)                                                    \
  X(InsertIntoOther, 2084)                                                \
  X(InsertDefault, 4545)                                                  \
  X(InsertIntoDefault, 4546)                                              \
  X(InsertExec, 5514)                                                     \
  X(InsertIntoExec, 5515)                                                 \
  X(InsertExecution, 2241)                                                \
  X(ColumnList, 9007)                                                     \
  X(ValueList, 9008)                                                      \
  X(UpdateStatement, 30066)                                               \
  X(Update, 2153)                                                         \
  X(SetList, 9024)                                                        \
  X(SetItem, 2154)                                                        \
  X(DeleteStatement, 30025)                                               \
  X(Delete, 2031)                                                         \
  X(DeleteFrom, 2032)                                                     \
  X(CurrentOf, 2227)                                                      \
  /* search conditions and expressions */                                 \
  X(Comparison, 9110)                                                     \
  X(Between, 9111)                                                        \
  X(In, 9112)                                                             \
  X(Like, 9113)                                                           \
  X(Operator, 9119)                                                       \
  X(SubQuery, 9120)                                                       \
  X(Logical, 9014)                                                        \
  X(Not, 9015)                                                            \
  X(IsNull, 9016)                                                         \
  X(Exists, 9017)                                                         \
  X(Binary, 9010)                                                         \
  X(Unary, 9011)                                                          \
  X(Parens, 9012)                                                         \
  X(Function, 9013)                                                       \
  X(Case, 9018)                                                           \
  X(When, 9019)                                                           \
  X(ExprList, 9020)                                                       \
  /* PRINT, RAISERROR, transactions */                                    \
  X(Print, 30047)                                                         \
  X(Raiserror, 30048)                                                     \
  X(RaiserrorArgs, 9005)                                                  \
  X(BeginTran, 30008)                                                     \
  X(Commit, 30010)                                                        \
  X(Save, 30054)                                                          \
  X(RollbackTran, 30053)                                                  \
  X(RollbackTranForm, 4063)                                               \
  X(Rollback, 30059)                                                      \
  X(RollbackNamed, 4064)                                                  \
  X(RollbackTrigger, 2242)                                                \
  X(TriggerRaiserror, 2248)                                               \
  /* cursors: the 40xx labels are System 10/11's, the 45xx Microsoft's */ \
  X(DeclareCursorStatement, 30024)                                        \
  X(OpenStatement, 30050)                                                 \
  X(CloseStatement, 30009)                                                \
  X(DeallocateStatement, 30022)                                           \
  X(FetchStatement, 30026)                                                \
  X(FetchOrientation, 2228)                                               \
  X(CursorWords, 2245)                                                    \
  X(DeclareCursorSybase, 4020)                                            \
  X(ForUpdateSybase, 4045)                                                \
  X(ForUpdateOfSybase, 4046)                                              \
  X(ReadOnlySybase, 4044)                                                 \
  X(OpenSybase, 4043)                                                     \
  X(CloseSybase, 4006)                                                    \
  X(DeallocateSybase, 4019)                                               \
  X(FetchIntoSybase, 4031)                                                \
  X(DeclareCursorMicrosoft, 4518)                                         \
  X(ForUpdateMicrosoft, 4554)                                             \
  X(ForUpdateOfMicrosoft, 4555)                                           \
  X(ReadOnlyMicrosoft, 4553)                                              \
  X(OpenMicrosoft, 4552)                                                  \
  X(CloseMicrosoft, 4503)                                                 \
  X(DeallocateMicrosoft, 4517)                                            \
  X(FetchIntoMicrosoft, 4532)                                             \
  /* tables, views, indexes and other definitions */                      \
  X(CreateTableStatement, 30004)                                          \
  X(CreateTable49, 2023)                                                  \
  X(CreateTableSybase, 4017)                                              \
  X(CreateTableSybase11, 5004)                                            \
  X(CreateTableMicrosoft, 4511)                                           \
  X(ColumnDefs, 9006)                                                     \
  X(ColumnDef, 9025)                                                      \
  X(TableConstraint, 2212)                                                \
  X(AlterTable, 30003)                                                    \
  X(AlterAdd, 2209)                                                       \
  X(AlterDropConstraint, 2210)                                            \
  X(AlterReplace, 2211)                                                   \
  X(WithNocheck, 2213)                                                    \
  X(AlterPartition, 2263)                                                 \
  X(AlterUnpartition, 2264)                                               \
  X(DropTableStatement, 30032)                                            \
  X(DropTable, 2040)                                                      \
  X(NameList, 9026)                                                       \
  X(DropProcedure, 30030)                                                 \
  X(DropTrigger, 30033)                                                   \
  X(DropView, 30034)                                                      \
  X(DropIndex, 30029)                                                     \
  X(DropDatabase, 30031)                                                  \
  X(DropRule, 30035)                                                      \
  X(DropDefault, 30036)                                                   \
  X(DropOther, 30068)                                                     \
  X(DropProcedureForm, 2190)                                              \
  X(DropTriggerForm, 2191)                                                \
  X(DropViewForm, 2192)                                                   \
  X(DropIndexForm, 2193)                                                  \
  X(DropDatabaseForm, 2194)                                               \
  X(DropRuleForm, 2195)                                                   \
  X(DropDefaultForm, 2196)                                                \
  X(CreateIndexStatement, 30014)                                          \
  X(CreateIndex, 2220)                                                    \
  X(IndexOptions, 2221)                                                   \
  X(IndexSettings, 2222)                                                  \
  X(OnSegment, 2223)                                                      \
  X(IndexColumn, 2265)                                                    \
  X(CreateView, 30017)                                                    \
  X(View49, 2025)                                                         \
  X(ViewSybase, 4018)                                                     \
  X(ViewMicrosoft, 4513)                                                  \
  X(ViewMicrosoftWith, 4514)                                              \
  X(ViewWith, 2219)                                                       \
  X(CreateRule, 30016)                                                    \
  X(CreateDefault, 30013)                                                 \
  X(CreateDatabase, 30012)                                                \
  X(AlterDatabase, 30070)                                                 \
  X(OnDevices, 2260)                                                      \
  X(LogOnDevices, 2261)                                                   \
  X(ForLoad, 2262)                                                        \
  X(CreateSchema, 30018)                                                  \
  X(SchemaGrant, 2266)                                                    \
  X(SchemaRevoke, 2267)                                                   \
  X(SchemaElements, 2268)                                                 \
  X(DefinitionUpdate, 30069)                                              \
  /* permissions */                                                       \
  X(Grant, 30027)                                                         \
  X(Revoke, 30052)                                                        \
  X(Permissions, 2214)                                                    \
  X(Permission, 2217)                                                     \
  X(OnObject, 2215)                                                       \
  X(WithGrantOption, 2216)                                                \
  X(GrantOptionFor, 2218)                                                 \
  /* text and administration statements */                                \
  X(Writetext, 30067)                                                     \
  X(Updatetext, 30063)                                                    \
  X(Readtext, 30049)                                                      \
  X(ReadPart, 2243)                                                       \
  X(Using, 2156)                                                          \
  X(WithWord, 2207)                                                       \
  X(TextSource, 2208)                                                     \
  X(Dump, 30021)                                                          \
  X(DumpOther, 30037)                                                     \
  X(Load, 30046)                                                          \
  X(Devices, 2224)                                                        \
  X(DumpOptions, 2225)                                                    \
  X(Setuser, 30057)                                                       \
  X(Noreset, 2226)                                                        \
  X(UpdateStatistics, 30062)                                              \
  X(Truncate, 30060)                                                      \
  X(Waitfor, 30065)                                                       \
  X(Kill, 30041)                                                          \
  X(Shutdown, 30058)                                                      \
  X(Checkpoint, 30005)                                                    \
  X(Use, 30064)                                                           \
  X(Dbcc, 30020)                                                          \
  X(Reconfigure, 30051)                                                   \
  X(Disk, 30028)                                                          \
  X(MetaSql, 30072)

namespace parsecore {
namespace label {

// Each X(name, number) of the list becomes one constant, with k pasted before the name: X(Pair, 3)
// turns into kPair = 3 and X(Procedure, 30015) into kProcedure = 30015. A name listed twice fails
// to compile here as a redefinition, but a number listed twice compiles, so check that a new
// number is free before adding it. Being constexpr at namespace scope, the constants have internal
// linkage, and every source file can include this header without clashes at link time.
#define PARSECORE_LABEL_CONSTANT(name, number) constexpr uint32_t k##name = number;
// The whole list expands here into one logical line, each entry bringing its own semicolon, so
// none follows the call. The values are written out and not counted up as an enum's would be, so
// moving an entry changes no constant. The expansion has to stay above kInstructionLabels and the
// kLabel names, which use its constants. Group headings inside the list must stay in the
// slash-star form: lines are joined at their backslashes before comments are removed, so a
// double-slash heading would swallow every entry after it. An entry added after MetaSql needs a
// backslash on MetaSql's line.
PARSECORE_LABELS(PARSECORE_LABEL_CONSTANT)
#undef PARSECORE_LABEL_CONSTANT

// A label and its name.
struct LabelEntry {
  // The same value as the constant made from this entry, so a number read from a tree can be
  // looked up here. kAllLabels keeps the order of the list, which is by construct and not by
  // number (it starts 3, 30015, 2201, 2204), so a search by number has to scan the table; a binary
  // search would miss entries. This member must stay first, because the table fills each entry by
  // position as {number, name}: with the two swapped, {30015, "Procedure"} would no longer
  // compile.
  uint32_t number;
  // The list's name as text, without the k of the constant: the entry for kPair holds 3 and
  // "Pair". The # operator takes the spelling straight from the list, so renaming an entry changes
  // the constant and this text together and leaves the number as it was. It points to a string
  // literal, which ends in a zero byte and lives as long as the program, so nobody frees it and a
  // copied entry may keep the pointer.
  const char* name;
};

// Every label of the list, in its order.
inline constexpr LabelEntry kAllLabels[] = {
#define PARSECORE_LABEL_ENTRY(name, number) {number, #name},
    PARSECORE_LABELS(PARSECORE_LABEL_ENTRY)
#undef PARSECORE_LABEL_ENTRY
};

// The instruction labels: a node of one of them is a whole statement
// (BEGIN and END are their block's), numbered once by a debugger.
// clang-format off
inline constexpr uint32_t kInstructionLabels[] = {
    kBegin, kEnd, kBreak, kContinue, kDeclare, kGoto, kIf, kIfElse, kCallStatement, kReturn, kReturnStatus,
    kWhile, kExecute, kAlterTable, kCreateTableStatement, kCheckpoint, kBeginTran, kCloseStatement, kCommit,
    kCreateDatabase, kCreateDefault, kCreateIndexStatement, kCreateRule, kCreateView, kCreateSchema, kDbcc,
    kDump, kDeallocateStatement, kDeclareCursorStatement, kDeleteStatement, kFetchStatement, kGrant, kDisk,
    kDropIndex, kDropProcedure, kDropDatabase, kDropTableStatement, kDropTrigger, kDropView, kDropRule,
    kDropDefault, kDumpOther, kLabelStatement, kKill, kInsertStatement, kSelect, kLoad, kPrint, kRaiserror,
    kReadtext, kOpenStatement, kReconfigure, kRevoke, kRollbackTran, kSave, kSelectUnion, kSetuser,
    kShutdown, kRollback, kTruncate, kSet, kUpdateStatistics, kUpdatetext, kUse, kWaitfor, kUpdateStatement,
    kWritetext, kDropOther, kDefinitionUpdate, kAlterDatabase, kMetaSql};
// clang-format on

}  // namespace label

// The comparison terms of WHERE and HAVING clauses, under the names the
// search-argument routines use.
constexpr uint32_t kLabelComparison = label::kComparison;  // 0 left, 1 operator (an X leaf, or 9119), 2 right
// For "a not between 1 and 5" the sons are a, NOT, BETWEEN, 1, AND, 5, so the bounds are read at
// sons 3 and 5, and the AND between them is a son of this node and joins no two conditions. Sons
// can be null in these trees (the parse fuzz target's walk skips such places), so test son 1
// before using it. The value comes from label::kBetween and so follows the list; since both names
// stand for 9111, a switch that has a case for each does not compile.
constexpr uint32_t kLabelBetween = label::kBetween;  // 0 operand, 1 NOT, 2 BETWEEN, 3 low, 4 AND, 5 high
// Operand, NOT and keyword stand at sons 0, 1 and 2 here as they do under kLabelBetween and
// kLabelLike, so one routine can read the start of all three. A kLabelComparison node differs: its
// operator is at son 1 and its right side at son 2, so branch on the label before reading by
// position. Son 3 has two forms: in "a in (1, 2)" it is the value list, in "a in (select b from
// t)" the sub-query, and code has to find out which one it holds before going deeper.
constexpr uint32_t kLabelIn = label::kIn;            // 0 operand, 1 NOT, 2 IN, 3 value list or sub-query
constexpr uint32_t kLabelLike =
    label::kLike;  // 0 operand, 1 NOT, 2 LIKE, 3 pattern, 4 ESCAPE, 5 escape character
// Stands at son 1 of a kLabelComparison node, and only when the operator is written with two
// characters. In "a >= 1" son 1 is a node with this label whose sons are the leaves > and =; in "a
// = 1" son 1 is the = leaf itself. Code that reads an operator therefore has to look at the
// element's kind first and take sons only from a node, since a leaf keeps its line and column
// under u.leaf and not a son list under u.node. Handling just one of the two forms would miss
// either = or >=.
constexpr uint32_t kLabelOperator = label::kOperator;  // the two character leaves of a comparison operator
// Unlike the comparison, BETWEEN, IN and LIKE labels, this one marks no term by itself but a part
// inside one, such as son 3 of an IN. The SELECT within can have a WHERE of its own: in "a in
// (select b from t where c = 1)" the comparison c = 1 lies below this node and belongs to the
// inner clause. A walk that gathers the terms of the outer clause has to stop or keep count here,
// or it mixes the two. None of the six labels named in this group is in kInstructionLabels, so
// these nodes do not count as whole statements.
constexpr uint32_t kLabelSubQuery = label::kSubQuery;  // "(" SELECT ... ")"

}  // namespace parsecore
