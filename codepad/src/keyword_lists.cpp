// The keyword lists, in the order in which colouring and completion try
// their words.
#include <codepad/keyword_lists.h>

#include <algorithm>

extern "C" {

// clang-format off
const char* const szKeyWordCPP1[] = {
    "if", "else", "for", "while", "do", "static", "const", "extern", "switch", "case", "default", "break",
    "continue", "return", "void", "char", "unsigned", "short", "int", "long", "float", "double", "auto",
    "signed", "goto", "sizeof", "struct", "typedef", "union", "enum", "volatile", "register", ""};
// PickKeywordLists hands out bare pointers without a length, so the closing entry is what marks
// the end of a list; new words go in front of it.
const char* const szKeyWordCPP2[] = {
    "new", "delete", "class", "public", "private", "protected", "virtual", "friend", "operator", "try",
    "inline", "this", ""};
// The words carry their #, apart from defined, so the # has to count as part of a word when text
// is compared with this list. #if is also the start of #ifdef and #ifndef, which calls for
// comparing whole words.
const char* const szKeyWordCPP3[] = {
    "#include", "#if", "#ifdef", "#ifndef", "#else", "#endif", "#undef", "#pragma", "#error", "#define",
    "#elif", "#line", "defined", ""};
const char* const szKeyWordCPP4[] = {
    "__asm", "__fastcall", "__self", "__segment", "__based", "__segname", "__fortran", "__cdecl", "__huge",
    "__inline", "__interrupt", "__loadds", "__near", "__pascal", "__export", "__far", "__saveregs", ""};
const char* const szKeyWordCPP5[] = {
    "__multiple_inheritance", "__single_inheritance", "__virtual_inheritance", ""};
// argc, argv, envp and main are ordinary identifiers to the language, which sets this list apart
// from the reserved words in szKeyWordCPP1.
const char* const szKeyWordCPP6[] = {
    "argc", "argv", "__emit", "envp", "main", "_setargv", "_setenvp", "_set_new_handler", ""};
// This is slot 0 for every T-SQL dialect, even one without a row in kDialects, so a word for only
// some dialects belongs in the numbered lists below. The aggregates avg, count, max, min and sum
// are here and in none of the szKeyWordSQL4 lists.
const char* const szKeyWordSQL1[] = {
    "add", "all", "alter", "and", "any", "as", "asc", "avg", "begin", "between", "break", "browse", "by",
    "checkpoint", "clustered", "commit", "compute", "confirm", "continue", "count", "create", "database",
    "dbcc", "declare", "default", "delete", "desc", "disk", "distinct", "drop", "dump", "else", "end",
    "errorexit", "exec", "execute", "exists", "fillfactor", "for", "from", "goto", "grant", "group", "having",
    "holdlock", "if", "in", "index", "insert", "into", "is", "kill", "like", "load", "max", "min", "mirrorexit",
    "nonclustered", "not", "null", "off", "offsets", "on", "or", "order", "prepare", "print", "proc",
    "procedure", "processexit", "public", "raiserror", "readtext", "reconfigure", "return", "revoke",
    "rollback", "rowcount", "rule", "save", "select", "set", "setuser", "shutdown", "statistics", "sum",
    "table", "textsize", "to", "tran", "transaction", "trigger", "truncate", "tsequal", "union", "unique",
    "update", "use", "values", "view", "waitfor", "where", "while", "with", "writetext", ""};
// These are the type names for dialect 4, 24 in all. The list has nchar and nvarchar but none of
// decimal, decimaln, numeric and numericn.
const char* const szKeyWordSQL2_4[] = {
    "binary", "bit", "char", "datetime", "datetimn", "float", "floatn", "image", "int", "intn", "money",
    "moneyn", "nchar", "nvarchar", "real", "smalldatetime", "smallint", "smallmoney", "sysname", "text",
    "timestamp", "tinyint", "varbinary", "varchar", ""};
// Dialects 6 and 65 both use this array, so an edit changes both. Against szKeyWordSQL2_4 it loses
// nchar and nvarchar and gains decimal, decimaln, numeric and numericn: 24 - 2 + 4 makes 26 words.
const char* const szKeyWordSQL2_6[] = {
    "binary", "bit", "char", "datetime", "datetimn", "decimal", "decimaln", "float", "floatn", "image", "int",
    "intn", "money", "moneyn", "numeric", "numericn", "real", "smalldatetime", "smallint", "smallmoney",
    "sysname", "text", "timestamp", "tinyint", "varbinary", "varchar", ""};
// This is the union of the two lists above, 28 words, shared by dialects 10 and 11. A type added
// to either of those does not arrive here by itself, since each array is written out in full.
const char* const szKeyWordSQL2_10[] = {
    "binary", "bit", "char", "datetime", "datetimn", "decimal", "decimaln", "float", "floatn", "image", "int",
    "intn", "money", "moneyn", "nchar", "numeric", "numericn", "nvarchar", "real", "smalldatetime", "smallint",
    "smallmoney", "sysname", "text", "timestamp", "tinyint", "varbinary", "varchar", ""};
// The names are stored with their @@, so rowcount in szKeyWordSQL1 and @@rowcount here are
// different words. The order is not strictly alphabetical, @@client_csname coming before
// @@client_csid, so a binary search could miss entries.
const char* const szKeyWordSQL3_4[] = {
    "@@char_convert", "@@client_csname", "@@client_csid", "@@connections", "@@cpu_busy", "@@error", "@@idle",
    "@@io_busy", "@@langid", "@@language", "@@maxcharlen", "@@max_connections", "@@ncharsize", "@@nestlevel",
    "@@pack_received", "@@pack_sent", "@@packet_errors", "@@procid", "@@rowcount", "@@servername", "@@spid",
    "@@textsize", "@@timeticks", "@@total_errors", "@@total_read", "@@total_write", "@@trancount", "@@version",
    ""};
// Compared with szKeyWordSQL3_4, five names are gone (@@char_convert, @@client_csname,
// @@client_csid, @@maxcharlen, @@ncharsize) and eight are new, among them @@fetch_status,
// @@identity and @@cursor_rows: 28 - 5 + 8 makes 31.
const char* const szKeyWordSQL3_6[] = {
    "@@connections", "@@cpu_busy", "@@cursor_rows", "@@dbts", "@@error", "@@fetch_status", "@@identity",
    "@@idle", "@@io_busy", "@@langid", "@@language", "@@max_connections", "@@max_precision",
    "@@microsoftversion", "@@nestlevel", "@@pack_received", "@@pack_sent", "@@packet_errors", "@@procid",
    "@@remserver", "@@rowcount", "@@servername", "@@servicename", "@@spid", "@@textsize", "@@timeticks",
    "@@total_errors", "@@total_read", "@@total_write", "@@trancount", "@@version", ""};
// This equals szKeyWordSQL3_6 plus @@options. Dialect 65 needs its own array in this slot for that
// one word, while it shares the type and function lists with dialect 6.
const char* const szKeyWordSQL3_65[] = {
    "@@connections", "@@cpu_busy", "@@cursor_rows", "@@dbts", "@@error", "@@fetch_status", "@@identity",
    "@@idle", "@@io_busy", "@@langid", "@@language", "@@max_connections", "@@max_precision",
    "@@microsoftversion", "@@nestlevel", "@@options", "@@pack_received", "@@pack_sent", "@@packet_errors",
    "@@procid", "@@remserver", "@@rowcount", "@@servername", "@@servicename", "@@spid", "@@textsize",
    "@@timeticks", "@@total_errors", "@@total_read", "@@total_write", "@@trancount", "@@version", ""};
// All 28 names of szKeyWordSQL3_4 are here, and six more: @@identity, @@isolation, @@sqlstatus,
// @@thresh_hysteresis, @@tranchained and @@transtate. It does not build on szKeyWordSQL3_6, whose
// @@fetch_status and @@cursor_rows are absent.
const char* const szKeyWordSQL3_10[] = {
    "@@char_convert", "@@client_csname", "@@client_csid", "@@connections", "@@cpu_busy", "@@error",
    "@@identity", "@@idle", "@@io_busy", "@@isolation", "@@langid", "@@language", "@@maxcharlen",
    "@@max_connections", "@@ncharsize", "@@nestlevel", "@@pack_received", "@@pack_sent", "@@packet_errors",
    "@@procid", "@@rowcount", "@@servername", "@@spid", "@@sqlstatus", "@@textsize", "@@thresh_hysteresis",
    "@@timeticks", "@@total_errors", "@@total_read", "@@total_write", "@@tranchained", "@@trancount",
    "@@transtate", "@@version", ""};
// This is szKeyWordSQL3_10 plus @@textcolid, @@textdbid, @@textptr and @@textts. @@transtate
// stands before @@thresh_hysteresis, so these words cannot be taken as sorted either.
const char* const szKeyWordSQL3_11[] = {
    "@@char_convert", "@@client_csname", "@@client_csid", "@@connections", "@@cpu_busy", "@@error",
    "@@identity", "@@idle", "@@io_busy", "@@isolation", "@@langid", "@@language", "@@maxcharlen",
    "@@max_connections", "@@ncharsize", "@@nestlevel", "@@pack_received", "@@pack_sent", "@@packet_errors",
    "@@procid", "@@rowcount", "@@servername", "@@spid", "@@sqlstatus", "@@textcolid", "@@textdbid", "@@textptr",
    "@@textsize", "@@textts", "@@transtate", "@@thresh_hysteresis", "@@timeticks", "@@total_errors",
    "@@total_read", "@@total_write", "@@tranchained", "@@trancount", "@@version", ""};
// textptr here and @@textptr in szKeyWordSQL3_11 differ by the prefix. user counts among the
// functions here, while dialects 6 and 65 have it in their szKeyWordSQL5 lists.
const char* const szKeyWordSQL4_4[] = {
    "abs", "acos", "ascii", "asin", "atan", "atn2", "ceiling", "char_length", "charindex", "col_length",
    "col_name", "convert", "cos", "cot", "data_pgs", "datalength", "dateadd", "datediff", "datename",
    "datepart", "db_id", "db_name", "degrees", "difference", "exp", "floor", "getdate", "host_id", "host_name",
    "index_col", "isnull", "log", "log10", "lower", "ltrim", "object_id", "object_name", "patindex", "pi",
    "power", "radians", "rand", "replicate", "reserved_pgs", "reverse", "right", "round", "rowcnt", "rtrim",
    "sign", "sin", "soundex", "space", "sqrt", "str", "stuff", "substring", "suser_id", "suser_name", "tan",
    "textptr", "textvalid", "upper", "used_pgs", "user", "user_id", "user_name", "valid_name", ""};
// Dialects 6 and 65 share this list. Seven words of szKeyWordSQL4_4 are missing, such as
// char_length and rowcnt, and ten are added, such as coalesce and nullif. session_user occurs
// again in szKeyWordSQL5_6 and szKeyWordSQL5_65, so a search in slot order meets it here first.
const char* const szKeyWordSQL4_6[] = {
    "abs", "acos", "ascii", "asin", "atan", "atn2", "ceiling", "charindex", "coalesce", "col_length",
    "col_name", "convert", "cos", "cot", "current_timestamp", "current_user", "datalength", "dateadd",
    "datediff", "datename", "datepart", "db_id", "db_name", "degrees", "difference", "exp", "floor",
    "getansinull", "getdate", "host_id", "host_name", "ident_incr", "ident_seed", "index_col", "isnull", "log",
    "log10", "lower", "ltrim", "nullif", "object_id", "object_name", "patindex", "pi", "power", "radians",
    "rand", "replicate", "reverse", "right", "round", "rtrim", "session_user", "sign", "sin", "soundex",
    "space", "sqrt", "stats_date", "str", "stuff", "substring", "suser_id", "suser_name", "system_user", "tan",
    "textptr", "textvalid", "upper", "user_id", "user_name", ""};
// The words are the same as in szKeyWordSQL4_4, but this is a separate array for dialects 10 and
// 11: a function that belongs to all three dialects has to be added in both places.
const char* const szKeyWordSQL4_10[] = {
    "abs", "acos", "ascii", "asin", "atan", "atn2", "ceiling", "char_length", "charindex", "col_length",
    "col_name", "convert", "cos", "cot", "data_pgs", "datalength", "dateadd", "datediff", "datename",
    "datepart", "db_id", "db_name", "degrees", "difference", "exp", "floor", "getdate", "host_id", "host_name",
    "index_col", "isnull", "log", "log10", "lower", "ltrim", "object_id", "object_name", "patindex", "pi",
    "power", "radians", "rand", "replicate", "reserved_pgs", "reverse", "right", "round", "rowcnt", "rtrim",
    "sign", "sin", "soundex", "space", "sqrt", "str", "stuff", "substring", "suser_id", "suser_name", "tan",
    "textptr", "textvalid", "upper", "used_pgs", "user", "user_id", "user_name", "valid_name", ""};
// All 18 words are also in szKeyWordSQL5_10 and szKeyWordSQL5_11, and none is in szKeyWordSQL5_6.
// char_convert without @@ is a separate word from the one in szKeyWordSQL3_4.
const char* const szKeyWordSQL5_4[] = {
    "bulk", "char_convert", "controlrow", "dummy", "errlvl", "except", "exit", "intersect", "lineno", "once",
    "over", "perm", "permanent", "plan", "syb_terminate", "temp", "temporary", "using", ""};
// case, when and then are here and in szKeyWordSQL5_65, but in no list that dialects 4, 10 or 11
// receive.
const char* const szKeyWordSQL5_6[] = {
    "case", "check", "close", "constraint", "current", "cursor", "deallocate", "double", "fetch", "floppy",
    "foreign", "identity", "identity_insert", "identitycol", "insensitive", "isolation", "key", "level",
    "nocheck", "of", "only", "open", "option", "pipe", "precision", "primary", "read", "references",
    "repeatable", "replication", "scroll", "serializable", "session_user", "some", "tape", "then", "updatetext",
    "user", "varying", "when", ""};
// All 40 words of szKeyWordSQL5_6 are here, and 17 more, among them cross, inner, join, left and
// outer. right is one of the 17, yet szKeyWordSQL4_6 has it too and comes a slot earlier, so a
// search in slot order meets it there.
const char* const szKeyWordSQL5_65[] = {
    "authorization", "cascade", "case", "check", "close", "constraint", "cross", "cube", "current", "cursor",
    "deallocate", "distributed", "double", "escape", "fetch", "floppy", "foreign", "full", "identity",
    "identity_insert", "identitycol", "inner", "insensitive", "isolation", "join", "key", "left", "level",
    "nocheck", "of", "only", "open", "option", "outer", "pipe", "precision", "primary", "privileges", "read",
    "references", "repeatable", "replication", "restrict", "right", "rollup", "schema", "scroll",
    "serializable", "session_user", "some", "tape", "then", "updatetext", "user", "varying", "when", "work", ""};
// Every word of szKeyWordSQL5_4 is included. user is not repeated, as szKeyWordSQL4_10 supplies it
// one slot earlier to the same dialects.
const char* const szKeyWordSQL5_10[] = {
    "arith_overflow", "at", "authorization", "bulk", "cascade", "char_convert", "check", "close", "constraint",
    "controlrow", "current", "current_date", "current_time", "cursor", "deallocate", "double", "dummy",
    "endtran", "errlvl", "errordata", "escape", "except", "exit", "fetch", "foreign", "identity",
    "identity_insert", "intersect", "isolation", "key", "level", "lineno", "mirror", "national", "noholdlock",
    "numeric_truncation", "of", "once", "only", "open", "option", "over", "perm", "permanent", "plan",
    "precision", "primary", "privileges", "read", "references", "replace", "role", "rows", "schema", "shared",
    "some", "stripe", "syb_identity", "syb_restree", "syb_terminate", "temp", "temporary", "user_option",
    "using", "varying", "work", ""};
// This is szKeyWordSQL5_10 plus max_rows_per_page, online, partition and unpartition. Together
// with szKeyWordSQL3_11 it is all that separates dialect 11 from dialect 10; the other four slots
// are the same arrays.
const char* const szKeyWordSQL5_11[] = {
    "arith_overflow", "at", "authorization", "bulk", "cascade", "char_convert", "check", "close", "constraint",
    "controlrow", "current", "current_date", "current_time", "cursor", "deallocate", "double", "dummy",
    "endtran", "errlvl", "errordata", "escape", "except", "exit", "fetch", "foreign", "identity",
    "identity_insert", "intersect", "isolation", "key", "level", "lineno", "max_rows_per_page", "mirror",
    "national", "noholdlock", "numeric_truncation", "of", "once", "online", "only", "open", "option", "over",
    "partition", "perm", "permanent", "plan", "precision", "primary", "privileges", "read", "references",
    "replace", "role", "rows", "schema", "shared", "some", "stripe", "syb_identity", "syb_restree",
    "syb_terminate", "temp", "temporary", "unpartition", "user_option", "using", "varying", "work", ""};
// This is slot 5 for every T-SQL dialect, so its words rank behind the dialect's own lists.
const char* const szKeyWordSQL6[] = {
    "out", "output", "delay", ""};
// out and delay also occur in szKeyWordSQL6, but the two lists never meet, since one call hands
// out lists of a single family.
const char* const szKeyWordORA1[] = {
    "abort", "accept", "array", "assert", "assign", "authorization", "begin", "body", "case", "char_base",
    "close", "colauth", "constant", "crash", "cursor", "data_base", "dba", "debugoff", "debugon", "declare",
    "definition", "delay", "delta", "desc", "digits", "dispose", "do", "else", "elsif", "end", "entry",
    "exception", "exception_init", "exit", "false", "fetch", "for", "form", "function", "generic", "goto", "if",
    "indicator", "limited", "loop", "open", "others", "out", "package", "pragma", "procedure", "raise", "range",
    "record", "release", "return", "reverse", "rowtype", "run", "savepoint", "schema", "separate", "space",
    "sql", "sqlcode", "sqlerrm", "statement", "subtype", "tabauth", "task", "terminate", "then", "true", "type",
    "use", "when", "while", "work", ""};
const char* const szKeyWordORA2[] = {
    "binary_integer", "boolean", "char", "character", "date", "dec", "decimal", "double", "float", "int",
    "integer", "long", "natural", "naturaln", "number", "numeric", "positive", "positiven", "precision", "raw",
    "real", "rowid", "smallint", "string", "varchar", "varchar2", ""};
// Where T-SQL has its @@ names in slot 2, PL/SQL has statement words, so the meaning of a slot
// depends on the family. replace is here and in szKeyWordORA4; in slot order this list comes
// first.
const char* const szKeyWordORA3[] = {
    "add", "after", "alter", "as", "asc", "at", "audit", "before", "by", "cascade", "check", "cluster",
    "column", "comment", "commit", "compile", "compress", "connect", "constraint", "create", "current",
    "database", "default", "delete", "disable", "drop", "each", "enable", "exceptions", "exclusive", "execute",
    "file", "foreign", "from", "grant", "group", "having", "identified", "immediate", "increment", "index",
    "initial", "initrans", "insert", "into", "key", "level", "link", "lock", "maxextents", "maxtrans",
    "minextents", "mode", "modify", "new", "next", "noaudit", "nocompress", "nowait", "of", "offline", "old",
    "on", "online", "option", "order", "pctfree", "pctincrease", "pctused", "primary", "private", "privileges",
    "public", "quota", "references", "referencing", "rename", "replace", "resource", "revoke", "rollback",
    "row", "rowlabel", "rownum", "rows", "select", "sequence", "session", "set", "share", "size", "start",
    "storage", "successful", "synonym", "table", "tablespace", "temporary", "to", "trigger", "unique", "update",
    "validate", "values", "view", "whenever", "where", "with", ""};
// Functions take slot 3, as with T-SQL. stddev is here, but avg, count, max, min, sum and variance
// are in szKeyWordORA6, so not every function gets this slot.
const char* const szKeyWordORA4[] = {
    "abs", "acos", "add_months", "ascii", "asin", "atan", "atan2", "ceil", "chartorowid", "chr", "concat",
    "convert", "cos", "cosh", "exp", "floor", "glb", "greatest", "greatest_lb", "hextoraw", "initcap", "instr",
    "instrb", "last_day", "least", "least_ub", "length", "lengthb", "ln", "log", "lower", "lpad", "ltrim",
    "lub", "mod", "months_between", "new_time", "next_day", "nls_initcap", "nls_lower", "nls_upper", "nlssort",
    "nvl", "power", "rawtohex", "replace", "round", "rowidtochar", "rpad", "rtrim", "sign", "sin", "sinh",
    "soundex", "sqrt", "stddev", "substr", "substrb", "sysdate", "tan", "tanh", "to_char", "to_date",
    "to_label", "to_multi_byte", "to_number", "to_single_byte", "translate", "trunc", "uid", "upper", "user",
    "userenv", "vsize", ""};
// Words such as and, or, not, in and like have a slot of their own here; for T-SQL the same five
// are in szKeyWordSQL1, slot 0.
const char* const szKeyWordORA5[] = {
    "all", "and", "any", "between", "distinct", "exists", "in", "intersect", "is", "like", "minus", "not",
    "null", "or", "prior", "some", "union", "xor", ""};
const char* const szKeyWordORA6[] = {
    "access", "admin", "allocate", "analyze", "archive", "archivelog", "arraylen", "avg", "backup",
    "base_table", "become", "block", "cache", "cancel", "change", "checkpoint", "clusters", "cobol",
    "constraints", "contents", "continue", "controlfile", "count", "currval", "cycle", "datafile", "dismount",
    "dump", "escape", "events", "except", "exec", "explain", "extent", "externally", "flush", "force",
    "fortran", "found", "freelist", "freelists", "go", "groups", "including", "indexes", "instance",
    "interface", "language", "layer", "lists", "logfile", "manage", "manual", "max", "maxdatafiles",
    "maxinstances", "maxlogfiles", "maxloghistory", "maxlogmembers", "maxvalue", "min", "minvalue", "mlslabel",
    "module", "mount", "nextval", "noarchivelog", "nocache", "nocycle", "nomaxvalue", "nominvalue", "none",
    "noorder", "noresetlogs", "normal", "nosort", "number_base", "off", "only", "optimal", "own", "parallel",
    "partition", "pascal", "plan", "pli", "pls_integer", "profile", "read", "recover", "ref", "remr",
    "resetlogs", "restricted", "reuse", "role", "roles", "scn", "section", "segment", "shared", "snapshot",
    "sort", "sqlerror", "sqlstate", "statement_id", "statistics", "stop", "sum", "switch", "system", "tables",
    "thread", "time", "tracing", "transaction", "triggers", "truncate", "under", "unlimited", "until", "using",
    "variance", "views", "write", ""};
// clang-format on

char szCOLOR_INI_File[64] = "qv.ini";

}  // extern "C"

namespace codepad {
namespace {

// This fills the place of a list a dialect does not have: it holds just the closing entry, so a
// reader stops at once and needs no null check.
const char* const kNoWords[] = {""};

// Lists 2 to 5 of each T-SQL dialect; lists 1 and 6 serve them all.
struct DialectLists {
  int dialect;
  // Entry i goes to slot i + 1 of the result, so lists[0] becomes slot 1 and lists[3] slot 4.
  const char* const* lists[4];
};
// Rows may share an array, as 6 and 65 do for types and functions; to make such a pair differ,
// give one row a new array. The keys must stay distinct: the loop in PickKeywordLists does not
// stop at a match, so a repeated key would let the later row win.
const DialectLists kDialects[] = {
    {4, {szKeyWordSQL2_4, szKeyWordSQL3_4, szKeyWordSQL4_4, szKeyWordSQL5_4}},
    {6, {szKeyWordSQL2_6, szKeyWordSQL3_6, szKeyWordSQL4_6, szKeyWordSQL5_6}},
    {65, {szKeyWordSQL2_6, szKeyWordSQL3_65, szKeyWordSQL4_6, szKeyWordSQL5_65}},
    {10, {szKeyWordSQL2_10, szKeyWordSQL3_10, szKeyWordSQL4_10, szKeyWordSQL5_10}},
    {11, {szKeyWordSQL2_10, szKeyWordSQL3_11, szKeyWordSQL4_10, szKeyWordSQL5_11}},
};

}  // namespace

// All six entries are filled on every path, so the caller's array may be uninitialised but must
// have room for six. The pointers lead to static arrays that last as long as the program and are
// not to be freed. With sqlMode 0 the dialect is ignored.
void PickKeywordLists(int sqlMode, int dialect, const char* const* lists[6]) {
  if (!sqlMode) {
    const char* const* c[6] = {szKeyWordCPP1, szKeyWordCPP2, szKeyWordCPP3,
                               szKeyWordCPP4, szKeyWordCPP5, szKeyWordCPP6};
    std::copy(c, c + 6, lists);
    return;
  }
  if (dialect == kDialectPlSql) {
    const char* const* o[6] = {szKeyWordORA1, szKeyWordORA2, szKeyWordORA3,
                               szKeyWordORA4, szKeyWordORA5, szKeyWordORA6};
    std::copy(o, o + 6, lists);
    return;
  }
  lists[0] = szKeyWordSQL1;
  lists[5] = szKeyWordSQL6;
  // The four dialect slots get the empty list first, so an unknown dialect ends with
  // szKeyWordSQL1, four empty lists and szKeyWordSQL6, with no slot left unset.
  std::fill(lists + 1, lists + 5, kNoWords);
  // For dialect 65 the result is szKeyWordSQL1, szKeyWordSQL2_6, szKeyWordSQL3_65,
  // szKeyWordSQL4_6, szKeyWordSQL5_65 and szKeyWordSQL6.
  for (const DialectLists& d : kDialects)
    if (d.dialect == dialect) std::copy(d.lists, d.lists + 4, lists + 1);
}

}  // namespace codepad
