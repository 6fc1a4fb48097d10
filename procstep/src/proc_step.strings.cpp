// procstep's message table: ids 0 to 138, registered under the module's
// handle when the library loads.
#include "proc_step_strings.h"
#include "procstep_module.h"

namespace procstep {

// Pairs each message number with its text and hands the pairs to the platform layer while the
// library loads, so that a message can be found by its number. The ids run without a gap from 0 to
// 138 and are the numbers the rest of the library records, for instance 16 for a failed callee, 17
// for a bad argument and 23 for an overflow. A text can thus be reworded freely, but a changed id
// would show the wrong message. The question marks in entry 97 are escaped because two of them
// before an apostrophe would form a trigraph, which a compiler that honours trigraphs turns into a
// caret.
const win::StringEntry kMessageStrings[] = {
    {0, "RETROFIT.DLL: InitLib() not called first."},
    {1, "RETROFIT.DLL: Problem with DB-Library, sorry."},
    {2, "RETROFIT.DLL: Not enough memory to perform operation, sorry."},
    {3, "RETROFIT.DLL: Miscellanous error."},
    {4, "RETROFIT.DLL: Unknown error code returned by a DLL's function."},
    {5, "Problem with DB-Library, sorry."},
    {6, "NULL or invalid DB-Process encountered."},
    {7, "A dbbind() operation has failed, sorry."},
    {8, "Can't execute a SQL request, sorry. Check your T-SQL version is among the ones handled by Corvant."},
    {9, "A problem has occured during execution of replacement or sending your request to the SQL server."},
    {10, "No result-set found on DB-Process (query contains too few 'SELECT' instructions)."},
    {11, "Unexpected result-set found on DB-Process (query contains too many 'SELECT' instructions)."},
    {12, "No row found on DB-Process ('SELECT' query has returned too few row)."},
    {13, "Unexpected row found on DB-Process ('SELECT' query has returned too many rows)."},
    {14,
     "You don't have access rights on a database where the debugger need to go in order to retrieve some "
     "wanted information, sorry."},
    {15,
     "Unable to go back into initial database after having executed a SQL request into another database, "
     "sorry."},
    {16, "Internal error / Error spread out through functions stack."},
    {17, "Bad function argument."},
    {18, "Bad function argument: An exclusivity constraint has not been respected."},
    {19, "Function has discovered an inconsistency in given arguments, sorry."},
    {20, "Bad function argument: Function expects name of a global variable."},
    {21, "Can't allocate some RAM needed for processing - please close some other running applications."},
    {22,
     "An error has occured during free of some memory allocated by this DLL or inside another called one, "
     "sorry."},
    {23, "An overflow has occured on an internal buffer."},
    {24,
     "Unknown or wrong T-SQL version passed to function. Check your T-SQL version is among the ones handled "
     "by Corvant."},
    {25,
     "Reached a case for which function doesn't know what to do with T-SQL version passed as argument: "
     "result may be erroneous, sorry."},
    {26, "Function should not have been called for such a T-SQL version."},
    {27, "An I/O error has occured while accessing a file, sorry."},
    {28, "Function busy (processing in progress) : call it again later."},
    {29, "Number of fields read by sscanf() differs from the expected number."},
    {30, "Function doesn't accept qualified object's name, sorry."},
    {31,
     "Attempt to load a string whose number is unknown from a .RC file (Note: Successful loading of an empty "
     "string provoke this error due to a bug in value returned by the function LoadString(...): check your "
     ".RC file !"},
    {32,
     "Name of an object involved in debugging steps is ill-formed. Either its syntax doesn't match the "
     "allowed syntax for SQL Server's qualifiable identifiers, or else this name contains a group number."},
    {33, "The object's QV-debugger structure pointer given in argument must not be NULL, sorry."},
    {34,
     "The debugger is unable to allocate a new RAM handler in order to manage its own memory allocations, "
     "sorry."},
    {35,
     "A problem has occured while debugger was attempting to release the RAM handler used to manage its own "
     "memory allocations, sorry."},
    {36,
     "An error has occured while retrieving value of 1/some variables passed in 'output' mode to the stored "
     "procedure. Calling object's related 'output' variables won't be updated, sorry."},
    {37, "An error has occured when getting rid of the called procedure's arguments list."},
    {38,
     "An error has occured while building T-SQL code used to get rid of aliases used for trigger's logical "
     "tables."},
    {39,
     "A problem has occured during cleanup of symbols or/and one of symbols-tables allocated for an object "
     "to be debugged: some RAM may be wasted, sorry."},
    {40,
     "An error occured while stepping on whole list of #tables/cursors created inside object and not "
     "dropped/deallocated yet: debugger may have some malfunctions about #tables or cursors from now, "
     "sorry..."},
    {41,
     "Unable to obtain previoulsy installed pattern. Check you're not using several QV products with "
     "different versions at the same time ! (You are strongly recommanded to quit the debugger now...)"},
    {42,
     "An internal error occured in tree iterator (TREEWALK.DLL). Check you're not using several QV products "
     "with different versions at the same time ! (You are strongly recommanded to quit the debugger now...)"},
    {43, "Signature if the object should be the one of a procedure or the one of a trigger, sorry."},
    {44,
     "Received a node containing an unexpected value for label. Check you're not using several QV products "
     "with different versions at the same time ! (You are strongly recommanded to quit the debugger now...)"},
    {45,
     "Reached the 'default' case of a switch() handling signatures: Check you're not using several QV "
     "products with different versions at the same time ! (You are strongly recommanded to quit the debugger "
     "now...)"},
    {46,
     "Found a leaf containing an unexpected value for signature. Check you're not using several QV products "
     "with different versions at the same time ! (You are strongly recommanded to quit the debugger now...)"},
    {47,
     "The debugger is unable to allocate (either at the object or the DB-Process level) a new symbols table "
     "in order to manage symbols and expressions of object to be debugged, sorry."},
    {48,
     "Attempt to unregister an unknown DB-Process, or to unregister the same DB-Process more than once: "
     "operation cancelled for safety."},
    {49,
     "The object's QV-debugger structure pointer must not vary during enumeration of symbols of the object."},
    {50, "A NULL pointer has been given in argument for entry #."},
    {51, "There doesn't remain a free entry to perform the requested iteration, sorry."},
    {52,
     "Entry # passed to function with GET_NEXT / GET_STOP as action doesn't correspond to a valid entry #."},
    {53, "This function should ony be called with GET_1ST, GET_NEXT or GET_STOP as command, sorry."},
    {54,
     "QVdbg_R7AvoCleanup_Callback(): Warning: An error has occured during cleanup of some memory shared "
     "between the QV-debugger and R7AVO..."},
    {55,
     "QVdbg_AppendToken_Callback(): Error - A discarded leaf has been reached ! (You are strongly "
     "recommanded to quit the debugger now...)"},
    {56,
     "QVdbg_AppendToken_Callback(): Error - A leaf of unknown signature has been reached ! (You are strongly "
     "recommanded to quit the debugger now...)"},
    {57, "No instruction being processed, sorry."},
    {58,
     "A problem has occured while attempting to substitute functions used to rewrite contents of a syntaxic "
     "tree, sorry."},
    {59,
     "A problem has occured while attempting to restore default functions used to rewrite contents of a "
     "syntaxic tree, sorry. (You are strongly recommanded to quit the debugger now...)"},
    {60,
     "Cannot elect a letter for @@-symbol names substitution: please contact Tavrel Software so that the "
     "debugger will be improved about this very special problem."},
    {61,
     "QVdbg_AddAssoc_Callback(): Error - A corruption have been discovered in table used to handle "
     "associations between #tables and their aliases, sorry."},
    {62,
     "An error occured while building parameters' list of an executed procedure or else backuping values of "
     "global variables, sorry."},
    {63, "Signature of current/searched instruction doesn't match the expected one !"},
    {64,
     "Debugger doesn't know where to branch itself in the code because result of a IF/WHILE condition is "
     "missing. Debugging cannot be continued, sorry."},
    {65,
     "2nd letter of an identifier was not a '@' character as the debugger was assuming it: identifier "
     "renaming would have corrupted the symbol. So operation was bypassed for safety."},
    {66,
     "Data of a symbol cannot be discarded from memory because its reference counter for data binding is > "
     "0, sorry."},
    {67,
     "Data of a symbol cannot be discarded from memory because its reference counter for value merging is > "
     "0, sorry."},
    {68, "A problem has occured while managing a symbol, sorry."},
    {69,
     "Kind of the new symbol which data are to be bound to an already existing symbol doesn't match the kind "
     "of this latter symbol, sorry."},
    {70, "Symbol has no data."},
    {71, "Reached a NULL pointer while stepping along the chain of maps for a symbol's value, sorry."},
    {72,
     "This debugger cannot handle requested feature - please report to Tavrel Software this message and the "
     "previous one(s) if some."},
    {73,
     "Cannot map field of a symbol to itself: referenced symbol have the same data than data owned by symbol "
     "attempted to be mapped on it !"},
    {74, "Symbol already owns its value: cannot unmap it from the one of another symbol !"},
    {75,
     "Cannot unmap field of a symbol from itself: referenced symbol have the same data than data owned by "
     "symbol attempted to be unmapped from it !"},
    {76,
     "T-SQL datatype of a global variable cannot be retrieved by debugger from its internal global variables "
     "list. Refer to documentation to see how you can easily update this list (it's a file on your hard "
     "disk)."},
    {77,
     "Function is asked to record the name of a global variable it cannot store in the object's debugger "
     "structure: please update code of this function about the forgotten variable and recompile the DLL."},
    {78,
     "Object has declared any possible alias of '@@error' as a local variable ! Debugger cannot debug your "
     "object since it would be unable to retrieve the value of the '@@error' global variable, sorry."},
    {79,
     "A problem has occured while updating value of a global variable in a parent object with the value this "
     "same global variable had when returning from a child object. Value has been erased in the parent "
     "object, for safety."},
    {80,
     "When returning from a fired trigger, a problem has occured while updating value of @@rowcount in its "
     "parent object with the value it had when entering the fired trigger. Value has been erased in the "
     "parent object, for safety."},
    {81,
     "Cannot retrieve identifier of a table in order to get the list of triggers monitoring it. Table may "
     "have been dropped, or you don't own it, or you don't have sufficient rights to retrieve its "
     "identifier."},
    {82,
     "You don't have access rights to database containing table for which the debugger want to get the list "
     "of its monitoring triggers, sorry."},
    {83, "Number of columns in a table should not exceed 255."},
    {84, "Number of triggers monitoring a table should not exceed 3."},
    {85, "Debugger has reached an internal limit about nesting level, sorry."},
    {86,
     "A table involved in current the debugging process contains more than 1 timestamp column: it cannot be "
     "handled by this version of the debugger, sorry."},
    {87,
     "A problem occured while dealing with 'deleted' or 'deleted' or a debugger-alias used for one of these "
     "tables.\r\nThus, this instruction may return incorrect results or else raise a SQL Server error, "
     "sorry."},
    {88, "Current object has not parent, which is forbidden at this point of the debugging process, sorry."},
    {89,
     "Warning: This version of the debugger cannot handle an UDT which can be combined with length or "
     "precision/scale value(s), sorry.\r\nSuch combinaisons will be ignored while performing debugging."},
    {90, "Warning: Reference counter for bound data of a symbol has now a value less than 0..."},
    {91, "Warning: Reference counter for mapped value of a symbol has now a value less than 0..."},
    {92, "Warning: Attempt to work on an unknown symbol: operation was cancelled for safety."},
    {93,
     "Warning: Memory is low, so array allowing direct access to T-SQL text's instructions could not be "
     "allocated in order to debug this object. The debugger will just be a bit slower, sorry."},
    {94,
     "Warning: DB-Process has been found to have a different value between an object and its parent: so far, "
     "this DLL doesn't handle RPC-calls..."},
    {95,
     "Warning: Return status about execution of a stored procedure is not available. Variable assumed to "
     "receive this status will not be updated."},
    {96,
     "Warning: A procedure attempted to return a status of NULL, which is not allowed. As SQL Server "
     "behaves, return status value will be returned instead (0 if procedure executed without error, "
     "otherwise -6)."},
    {97,
     "Warning: Debugger could not declare a variable because its datatype was unknown (look for '?\?\?' in "
     "the text sent to SQL Server)."},
    {98,
     "Warning: Debugger met a variable undeclared yet (its DECLARE was jumped). Variable was automatically "
     "declared and then initialized with a 'NULL' value."},
    {99,
     "Warning: Global variable '@@nestlevel' would have became 0 when returning from an object into its "
     "parent: debugger set '@@nestlevel' to 1 (minimum value legal here)."},
    {100,
     "Warning: Since value of global variable '@@nestlevel' was modified, it no longuer corresponds to true "
     "nesting-level when returning a the called object..."},
    {101,
     "Warning: T-SQL datatype 'text' or 'image' has been met for a local variable or a procedure's "
     "parameter. Those datatypes are not handled by this version of the debugger, so errors may occur..."},
    {102,
     "Warning: Debugger cannot evaluate terms of conditions looking like 'IF UPDATE(column_name)': those "
     "terms will be sent directly to SQL Server, thus provoking error(s)..."},
    {103,
     "Warning: The logical tables 'INSERTED' and 'DELETED' may not be updated. From now, debugging of this "
     "trigger may rely on incorrect data and produce incoherent results..."},
    {104,
     "Code-warning: SQL Server doesn't update a global variable with the execution status of a called "
     "procedure. Debugger does nothing, like SQL Server."},
    {105,
     "Code-warning: Return status about execution of a procedure, stored in a variable, is erased because "
     "this variable was also passed to procedure in 'output' mode."},
    {106,
     "Code-warning: SQL Server doesn't update global variables passed in 'output' mode to a procedure. "
     "Debugger does nothing, like SQL Server."},
    {107,
     "Code-warning: Too many arguments were passed to a called stored procedure. Arguments in excess were "
     "ignored."},
    {108, "Code-warning: A parameter of procedure has a name very similar to a SQL Server global variable."},
    {109,
     "Code-warning: A local variable declared in procedure/trigger has a name very similar to a SQL Server "
     "global variable."},
    {110,
     "Code-warning: Invalid parameter name met in a procedure call: this parameter has been ignored, in "
     "compliance with SQL Server's behavior."},
    {111,
     "Code-warning: A cursor can not be deallocated as it could not be found.\r\nIt is possible that either "
     "it was not declared or it is not available in the current context.\r\nCommand was however sent to SQL "
     "Server."},
    {112,
     "Code-warning: Cannot deallocate cursor: A cursor with this name does not exist.\r\nCommand was however "
     "sent to SQL Server."},
    {113,
     "Code-warning: A cursor can not be opened as it could not be found.\r\nIt is possible that either it "
     "was not declared or it is not available in the current context.\r\nCommand was however sent to SQL "
     "Server."},
    {114,
     "Code-warning: Cannot open cursor: A cursor with this name does not exist.\r\nCommand was however sent "
     "to SQL Server."},
    {115,
     "Code-warning: A cursor can not be closed as it could not be found.\r\nIt is possible that either it "
     "was not declared or it is not available in the current context.\r\nCommand was however sent to SQL "
     "Server."},
    {116,
     "Code-warning: Cannot close cursor: a cursor with this name does not exist.\r\nCommand was however sent "
     "to SQL Server."},
    {117,
     "Code-warning: Attempt to open a cursor (which DECLARE statement involves variable(s)) which is already "
     "open.\r\nCommand was however sent to SQL Server, but cursor is not declared again."},
    {118,
     "Code-warning: Attempt to close a cursor (which DECLARE statement involves variable(s)) which is not "
     "open yet.\r\nCommand was however sent to SQL Server."},
    {119,
     "Code-warning: A cursor can not be declared again as it already exists in current context. Debugger has "
     "ignored this duplicate definion, but however sent it to SQL Server..."},
    {120,
     "Code-warning: A cursor with this name already exist. Debugger has ignored this duplicate definion, but "
     "however sent it to SQL Server..."},
    {121,
     "Code-warning: A procedure parameter has keyword 'DEFAULT' as default value (undocumented). As SQL "
     "Server behaves, this 'DEFAULT' default value is replaced by 'NULL' as default value for this "
     "parameter."},
    {122, "Code-warning: A procedure parameter has keyword 'DEFAULT' as default value (undocumented)."},
    {123,
     "Code-error: Invalid parameter name met in a procedure call: Debugger (in compliance with SQL Server's "
     "behavior) cannot enable 'step into' operation on the called procedure, sorry."},
    {124,
     "Code-error: Mismatch discovered between argument(s) of a called stored procedure and those specified "
     "in the EXEC instruction calling it."},
    {125,
     "Code-error: Debugger met a T-SQL instruction which is illegal in the current context. Debugging cannot "
     "be continued, sorry."},
    {126,
     "Code-error: Debugger met a procedure call involving an 'output' argument for which a value was passed "
     "instead of a variable. Debugger cannot enable execution of the 'step into' operation on procedure !"},
    {127,
     "Code-error: Debugger met a symbol (variable/parameter) which value is not visible from the body of "
     "current object (procedure/trigger). Debugger cannot enable execution of the 'step into' operation on "
     "procedure !"},
    {128,
     "Code-error: Debugger met a procedure call in which a parameter is passed by number after some other "
     "parameters were passed by name. Debugger cannot enable execution of the 'step into' operation on "
     "procedure !"},
    {129, "Code-error: Attempt to drop a non-existent #table."},
    {130, "Code-error: Attempt to create an already existing #table."},
    {131, "Code-error: A RETURN statement with a return status may only be used in a stored procedure."},
    {132, "Code-error: Cannot execute GOTO statement because its label doesn't exist in the text."},
    {133,
     "Code-error: This version of the debugger cannot handle a cursor which name starts with a pound (#) "
     "symbol, sorry."},
    {134,
     "Warning: Cannot create the UDTs-cache table, sorry.\r\n         Objects involving a lot of UDTs will "
     "take some time to be initialized..."},
    {135, "An error occured during cleanup of the UDTs-cache table, sorry."},
    {136,
     "Code-error: Initialization of a SP parameter which has no default value using the DEFAULT keyword as "
     "parameter's value in an EXEC order. Debugger cannot enable execution of the 'step into' operation on "
     "procedure !"},
    {137,
     "Code-warning: Current instruction cannot be correctly taken into account: debugger has ignored "
     "it.\r\nPlease report this warning and the related SQL statement to Tavrel Software."},
    {138,
     "Code-error: Debugger met a symbol (variable/parameter) which value is not visible from the body of "
     "current object (procedure/trigger). Debugger cannot evaluate value used by SET ROWCOUNT instruction !"},
};
// Bytes of the whole table divided by the bytes of one entry: 139 for the ids 0 to 138. It follows
// the table by itself when an entry is added, but must stay in the file that defines the array,
// because only there is the array's size known from its initializer.
const size_t kMessageStringCount = sizeof kMessageStrings / sizeof kMessageStrings[0];

namespace {

// Runs when the library is loaded, before a host can call QVdbg_OpenLibrary, so the texts are
// registered by the time an opening has a failure to record. The order between this constructor
// and the one that runs AttachProcess is not fixed by the language, since they stand in different
// source files, and nothing here may rely on it.
__attribute__((constructor)) void RegisterMessageStrings() {
  // Module() works the handle out on its first call, whichever constructor comes first. The
  // InstanceHandle of the library state would not do here, because it is filled in only by
  // AttachProcess.
  win::RegisterStrings(Module(), kMessageStrings, kMessageStringCount);
}

}  // namespace

}  // namespace procstep
