// Labels the grammar produces (see LABELS.md), by construct.
#pragma once

#include <parsecore/labels.h>

#include <cstdint>

namespace parseforest::label {

using parsecore::kLabelBetween;
using parsecore::kLabelComparison;
using parsecore::kLabelIn;
using parsecore::kLabelLike;
using parsecore::kLabelOperator;
using parsecore::kLabelSubQuery;

constexpr uint32_t kPair = 3;
constexpr uint32_t kStatement = 2200;
constexpr uint32_t kSequence = 2202;
constexpr uint32_t kProcedure = 30015, kProcHeader = 2201, kParamList = 2204, kParams = 2205;
constexpr uint32_t kTrigger = 30019, kTriggerHeader = 2203, kTriggerTable = 2150, kTriggerKinds = 2206;
constexpr uint32_t kTriggerInsert = 2147, kTriggerUpdate = 2148, kTriggerDelete = 2149;
constexpr uint32_t kBlock = 2010, kBegin = 2011, kEnd = 2012;
constexpr uint32_t kIf = 2077, kIfElse = 2078, kWhile = 2164, kBreak = 2013, kContinue = 2015;
constexpr uint32_t kGoto = 2061, kLabelDef = 2062, kLabelStatement = 30039;
constexpr uint32_t kReturn = 2112, kReturnStatus = 2113, kUpdateColumn = 2146;
constexpr uint32_t kDeclare = 2030, kDeclareList = 30023, kVariable = 2157, kDatatype = 9002;
constexpr uint32_t kParam = 2096, kParamOption = 2097, kParamDefault = 2098, kParamDefaultOption = 2099;
constexpr uint32_t kParamKeywordDefault = 5518, kParamKeywordDefaultOption = 5519;
constexpr uint32_t kSet = 30061, kSetNames = 9004;
constexpr uint32_t kExecute = 30038, kExecProc = 2101, kExecProcGroup = 2102, kExecVar = 2103,
                   kExecVarGroup = 2104;
constexpr uint32_t kCallStatement = 2087, kCall = 2088, kCallStatus = 2089;
constexpr uint32_t kExecStatus = 2046, kExecStatusVar = 2056, kExecOption = 2165, kGroup = 9009;
constexpr uint32_t kArgValue = 2047, kArgOutput = 2048, kArgOut = 2049, kArgNamed = 2050;
constexpr uint32_t kArgNamedOutput = 2051, kArgNamedOut = 2052, kArgNamedVariable = 2054;
constexpr uint32_t kArgDefault = 4026, kArgNamedDefault = 4027, kArgList = 9021;
constexpr uint32_t kExecString = 4523, kExecStrings = 4524;
// A SELECT statement is its select (30044), or its union (30055); a select or
// union inside another construct is 2240 or 2110.
constexpr uint32_t kSelectUnion = 30055, kSelect = 30044, kSelectNested = 2240, kStar = 2105,
                   kSelectList = 9022, kSelectItem = 2108;
constexpr uint32_t kAssignment = 2126, kInto = 2085, kIntoVariables = 2118, kFrom = 2143, kFromList = 9023;
constexpr uint32_t kFromItem = 2144, kFromItemMicrosoft = 5525, kWhere = 2163, kGroupBy = 2073,
                   kGroupByAll = 2074;
constexpr uint32_t kHaving = 2075, kOrderBy = 2109, kOrderItem = 2106, kAggregate = 2107;
constexpr uint32_t kTableInserted = 9101, kTableRead = 9102, kTableUpdated = 9103, kTableDeleted = 9104;
constexpr uint32_t kAliasedName = 9105, kName = 9001;
constexpr uint32_t kInsertExecution = 2241;  // the EXECUTE of INSERT ... EXECUTE, sons as 30038
constexpr uint32_t kInsertStatement = 30043, kInsertValues = 2079, kInsertSelect = 2080,
                   kInsertIntoValues = 2081;
constexpr uint32_t kInsertIntoSelect = 2082, kInsertExec = 5514, kInsertIntoExec = 5515;
constexpr uint32_t kColumnList = 9007, kValueList = 9008;
constexpr uint32_t kUpdateStatement = 30066, kUpdate = 2153, kSetList = 9024, kSetItem = 2154;
constexpr uint32_t kDeleteStatement = 30025, kDelete = 2031, kDeleteFrom = 2032;
constexpr uint32_t kBinary = 9010, kUnary = 9011, kParens = 9012, kFunction = 9013, kLogical = 9014,
                   kNot = 9015;
constexpr uint32_t kIsNull = 9016, kExists = 9017, kCase = 9018, kWhen = 9019, kExprList = 9020;
constexpr uint32_t kPrint = 30047, kRaiserror = 30048, kRaiserrorArgs = 9005;
constexpr uint32_t kBeginTran = 30008, kCommit = 30010, kSave = 30054;
constexpr uint32_t kRollbackTran = 30053, kRollbackTranForm = 4063, kRollback = 30059, kRollbackNamed = 4064,
                   kRollbackTrigger = 2242;
constexpr uint32_t kCreateTableStatement = 30004, kColumnDefs = 9006, kColumnDef = 9025;
constexpr uint32_t kDropTableStatement = 30032, kDropTable = 2040, kNameList = 9026;
constexpr uint32_t kDropProcedure = 30030, kDropTrigger = 30033, kDropView = 30034, kDropIndex = 30029;
constexpr uint32_t kDropDatabase = 30031, kDropRule = 30035, kDropDefault = 30036;
constexpr uint32_t kDropProcedureForm = 2190, kDropTriggerForm = 2191, kDropViewForm = 2192,
                   kDropIndexForm = 2193;
constexpr uint32_t kDropDatabaseForm = 2194, kDropRuleForm = 2195, kDropDefaultForm = 2196;
constexpr uint32_t kTruncate = 30060, kWaitfor = 30065, kKill = 30041, kShutdown = 30058, kCheckpoint = 30005;
constexpr uint32_t kUse = 30064, kDbcc = 30020;
constexpr uint32_t kDeclareCursorStatement = 30024, kOpenStatement = 30050, kCloseStatement = 30009;
constexpr uint32_t kDeallocateStatement = 30022, kFetchStatement = 30026;
constexpr uint32_t kValue = 407;
constexpr uint32_t kUnion = 2110, kCompute = 2111, kBrowse = 2114;
constexpr uint32_t kReconfigure = 30051, kDisk = 30028, kReadtext = 30049, kUsing = 2156,
                   kReadPart = 2243;  // what READTEXT reads, so that its HOLDLOCK is son 2
// 2207: the WITH word of a statement other than EXECUTE (LOG, NOWAIT, OVERRIDE,
// RECOMPILE of CREATE PROCEDURE); 2165 is EXECUTE's alone.
constexpr uint32_t kWritetext = 30067, kUpdatetext = 30063, kWithWord = 2207, kTextSource = 2208;
constexpr uint32_t kAlterTable = 30003, kAlterAdd = 2209, kAlterDropConstraint = 2210, kAlterReplace = 2211;
constexpr uint32_t kTableConstraint = 2212, kWithNocheck = 2213;
constexpr uint32_t kGrant = 30027, kRevoke = 30052, kPermissions = 2214, kPermission = 2217, kOnObject = 2215;
constexpr uint32_t kWithGrantOption = 2216, kGrantOptionFor = 2218;
constexpr uint32_t kCreateView = 30017, kViewWith = 2219;
constexpr uint32_t kCreateIndexStatement = 30014, kCreateIndex = 2220, kIndexOptions = 2221,
                   kIndexSettings = 2222, kOnSegment = 2223;
constexpr uint32_t kCreateRule = 30016, kCreateDefault = 30013;
constexpr uint32_t kDump = 30021, kDumpOther = 30037, kLoad = 30046, kDevices = 2224, kDumpOptions = 2225;
constexpr uint32_t kSetuser = 30057, kNoreset = 2226, kUpdateStatistics = 30062;
constexpr uint32_t kInsertDefault = 4545, kInsertIntoDefault = 4546;
constexpr uint32_t kCurrentOf = 2227, kFetchOrientation = 2228, kHeadingItem = 2229;
constexpr uint32_t kCreateDatabase = 30012, kAlterDatabase = 30070, kOnDevices = 2260, kLogOnDevices = 2261;
constexpr uint32_t kForLoad = 2262, kAlterPartition = 2263, kAlterUnpartition = 2264, kIndexColumn = 2265;
// CREATE SCHEMA is one statement: the definitions and permissions it holds
// are not instructions of their own.
constexpr uint32_t kCreateSchema = 30018, kSchemaGrant = 2266, kSchemaRevoke = 2267, kSchemaElements = 2268;

// CREATE VIEW by dialect; Microsoft's WITH ENCRYPTION form has a label of its own.
constexpr uint32_t kView49 = 2025, kViewSybase = 4018, kViewMicrosoft = 4513, kViewMicrosoftWith = 4514;

// Labels that differ between the System 10/11 and the Microsoft grammars.
struct CursorLabels {
  uint32_t declare, forUpdate, forUpdateOf, readOnly, open, close, deallocate, fetchInto;
};
constexpr CursorLabels kSybaseCursors{4020, 4045, 4046, 4044, 4043, 4006, 4019, 4031};
constexpr CursorLabels kMicrosoftCursors{4518, 4554, 4555, 4553, 4552, 4503, 4517, 4532};

}  // namespace parseforest::label
