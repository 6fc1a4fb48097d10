// schemagen's string table: its messages, SQL templates and script runs.
#include "schemagen_strings.h"

#include "schemagen_module.h"

namespace schemagen {

// Messages 0-35: every failure of the module records one of them.
const win::StringEntry kMessageStrings[] = {
    {0, "Internal error / Error spread out through the functions stack."},
    {1, "Bad function argument."},
    {2, "Function has discovered an inconsistency in given arguments, sorry."},
    {3, "Can't allocate some RAM needed for processing - please close some other running applications."},
    {4, "An error has occured during free of some memory allocated by this DLL, sorry."},
    {5, "An overflow has occured on an internal buffer."},
    {6, "Unknown or wrong SQL version passed to function according to kind of job to be made."},
    {7, "An I/O error has occured while accessing a file, sorry."},
    {8, "Function busy (processing in progress) : call it later."},
    {9, "Unknown value for part of script to be generated."},
    {10, "Problem with DB-Library, sorry."},
    {11, "NULL or invalid connection encountered."},
    {12, "A dbbind() operation has failed, sorry."},
    {13,
     "Can't execute a SQL request, sorry. Check your T-SQL version is among the ones handled by Corvant."},
    {14, "A problem has occured during execution of replacement or sending your request to the SQL server."},
    {15, "No result-set found on connection (query contains too few 'SELECT' instructions)."},
    {16, "Unexpected result-set found on connection (query contains too many 'SELECT' instructions)."},
    {17, "No row found on connection ('SELECT' query has returned too few row)."},
    {18, "Unexpected row found on connection ('SELECT' query has returned too many rows)."},
    {19, "Can't go into a database where we need to be in order to retrieve some wanted information, sorry."},
    {20,
     "WARNING: Bad value given for indentation column qty - value ignored and indentation has been set to "
     "0."},
    {21,
     "Attempt to load a string whose number is unknown from a .RC file (Note: Successful loading of an empty "
     "string provoke this error due to a bug in value returned by the function LoadString(...): check your "
     ".RC !"},
    {22,
     "Too many bytes where loeaded in memory while loading a resource string: memory may be corrupted..."},
    {23,
     "The name of an object or of a database contains an illegal blank character (space, tab, CR  or LF) !"},
    {24,
     "Unable to go back into our initial database after having executed a SQL request into another database, "
     "sorry."},
    {25, "Number of fields read by sscanf() differs from expected number."},
    {26, "Function doesn't accept qualified object's name, sorry."},
    {27,
     "Tavrel Repository corrupted: Value retrieved for a dependency symbol should be in { 0x00, 0x01, 0x02, "
     "0x04, 0x05, 0x08 }."},
    {28,
     "An inconsistency has been introduced into the SQL skeleton, so program cannot find the '/' separator "
     "in order to process the SQL results, sorry !"},
    {29,
     "The kind of the root-object has changed while program was building cross-references for this root "
     "object (is somebody else modifying database contents ?)."},
    {30,
     "Bad nature given for information's kind to be read. Allowed values are { "
     "'BF','HDR','COM','PC','RS','COD' }."},
    {31,
     "Tavrel Repository corrupted: Value retrieved for a min or a max cardinality is neither '-1' nor a "
     "value >= 0."},
    {32,
     "Tavrel Repository corrupted: Value retrieved for a sub-type symbol should be in { 0x00, 0x01, 0x02, "
     "0x03 }."},
    {33, "Cannot SET ROWCOUNT back to it's original value (cannot undo 'SET ROWCOUNT 0')."},
    {34, "Cannot SET ROWCOUNT to 0."},
    {35,
     "The name of an object, a database, an owner or a file holds a control character, a quote, ';', '[', "
     "']', '--', '/*' or '*/': it cannot go into a script."},
};
// Holds the failure texts of the module, each paired with the number that the Message enumeration
// gives it. SCHEMAGEN_RECORD takes such a number, loads the text through the handle of Module()
// and records it as an error of the running function. Loading works only once the constructor
// below has registered the table. The count comes from the array's own size, here 36 entries for
// numbers 0 to 35, so it follows when an entry is added. A text must fit with its terminator in
// the 512-byte message buffer of each source file to be loaded whole.
const size_t kMessageStringCount = sizeof kMessageStrings / sizeof kMessageStrings[0];

namespace {

// Each part of the string table registers itself when the library loads.
__attribute__((constructor)) void RegisterMessageStrings() {
  // Runs as the library loads, so no caller has to register the messages before recording a
  // failure. The handle must be the one SCHEMAGEN_RECORD passes when it loads a text, which is why
  // both take it from Module(). The script part strings are registered under the same handle, so
  // numbers must not collide: messages use 0 to 35 and the script runs start at 500. A new message
  // needs an entry in the table and a matching enumerator in Message; this call then picks it up
  // through the count. The table has static storage, so its entries last as long as the library
  // stays loaded.
  win::RegisterStrings(Module(), kMessageStrings, kMessageStringCount);
}

}  // namespace

}  // namespace schemagen
