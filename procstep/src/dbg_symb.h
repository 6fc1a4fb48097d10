// procstep's symbols: their data records, the tables and scopes they are
// found in, the one operation that manages them, the connection registry,
// and the memory of the library's handlers.
#pragma once

#include <procstep/procstep.h>
#include <symstore/sym_store.h>

#include <cstddef>
#include <cstdint>

// The data record of one symbol, held in its element's data slot.
struct sSYMBdata {
  uint32_t KindBits;
  int32_t BindCount;  // further elements bound to the record
  char* Datatype;
  uint32_t DatatypeSize;
  char* BasicType;
  uint32_t BasicTypeSize;
  char* Value;
  uint32_t ValueSize;
  int32_t Persistency;
  int32_t ParamNumber;
  char Alias[32];
  int32_t TimestampColNo;
  int32_t MapCount;  // records whose value is mapped onto this one
  int32_t OwnsValue;
  sSYMBdata* MappedOnto;
  int32_t CharLength;
  int32_t DeclNodeNo;
};

// One entry of the connection registry.
struct sDBPentry {
  int32_t DbpUseCount;
  DBPROCESS* DbpConnection;
  tbl_symb* DbpSymbolTable;
};

namespace procstep {

// Sizes given to SymStoreDLL_Create.
constexpr int32_t kObjectTableSize = 64;
constexpr int32_t kUpdatedColumnsTableSize = 32;
constexpr int32_t kConnectionTableSize = 16;

// Scope modes of the look-ups.
enum Scope : int32_t { SCOPE_ALL = 1, SCOPE_OBJECT = 2, SCOPE_DBPROCESS = 3, SCOPE_PARENT = 4 };

// Flags of QVdbg_SymbolManage.
enum : uint32_t {
  SYMB_MNG_INSERT = 0x002,
  SYMB_MNG_KEEP = 0x004,
  SYMB_MNG_DELETE = 0x008,
  SYMB_MNG_ALLOC = 0x010,
  SYMB_MNG_UNBOUND = 0x020,
  SYMB_MNG_BIND = 0x040,
  SYMB_MNG_UNBIND = 0x080,
  SYMB_MNG_FREE = 0x100,
};

// GET_STOP's answer when it was refused: a non-null value that is no text.
inline char* EnumStopFailure() { return reinterpret_cast<char*>(1); }

// ---- data records -------------------------------------------------------
// A new record with its initial values, or null (message 21).
sSYMBdata* QVdbg_AllocSymbolData();
// Frees a record and its texts: 1 (also for null), or 0 when it is still
// bound or mapped (nothing changed) or a block could not be given back.
int32_t QVdbg_FreeSymbolData(sSYMBdata* data);

// ---- look-ups -------------------------------------------------------------
// The table of the scope that holds the name, or null.
tbl_symb* QVdbg_GetTableHostOfSymbol(sQVDBG* record, const char* name, int32_t scope);
// The record whose object table holds the name (scopes 1, 2 and 4), or null
// also when only the connection level holds it.
sQVDBG* QVdbg_GetDBGHostOfSymbol(sQVDBG* record, const char* name, int32_t scope);
// The element of the name in the first table of the scope that holds it.
symbol_elt* QVdbg_SymbolExists(sQVDBG* record, const char* name, int32_t scope);
// The data record of the name seen from the record in SCOPE_ALL, or null.
sSYMBdata* QVdbg_Symbol_2_Data(sQVDBG* record, const char* name);

// Inserts, binds, allocates, unbinds, frees and removes a symbol as the
// flags ask: 1, or 0 (a refused request leaves the table untouched).
int32_t QVdbg_SymbolManage(tbl_symb* table, uint32_t flags, const char* name, uint32_t kind,
                           sSYMBdata* bindTo);

// ---- connection registry ------------------------------------------------
constexpr int kRegistrySize = 7;
// The registry entry `index` (0 to 6).
sDBPentry& RegistryEntry(int index);
// Forgets every entry.
void ClearRegistry();
// 0 for a null connection, 1 to 6 for a registered one, else -1.
int32_t QVdbg_DBPgetIndex(DBPROCESS* connection);
// Registers one more use of the connection: 1, or 0 when the registry is
// full (nothing recorded) or its table cannot be made (message 47).
int32_t QVdbg_DBPregister(DBPROCESS* connection);
// The next letter-case variant of the name, or null at the end; null as
// the name starts a new generation.
char* QVdbg_EnumerateCases(const char* name);

// Takes one use of the connection back; the last one releases the
// connection's table: 1, or 0 after message 48 for an unknown connection.
int32_t QVdbg_DBPunregister(DBPROCESS* connection);
// Unregisters every connection and releases every connection table left.
void ReleaseRegistry();

// ---- releasing tables ---------------------------------------------------------
// Gives every mapped symbol of the table a value of its own (with a record),
// frees every symbol's data and deletes the table, whatever fails: 1, or 0.
int32_t QVdbg_CleanAndDeleteSymbolsTS(sQVDBG* record, tbl_symb* table);
// Gives back the texts of the record's updated-columns table and deletes
// it: 1, or 0.
int32_t QVdbg_CleanAndDeleteUpdateTS(sQVDBG* record);

// ---- kinds and bookkeeping ------------------------------------------------
// 1 when the symbol's kind shares a flag with the mask.
int32_t QVdbg_ObjectSymbolMatchTheKind(sQVDBG* record, const char* name, uint32_t mask);
// Number of the instruction declaring the symbol: -1 or above 0; 1, or 0.
int32_t QVdbg_SetSymbolDeclarationNodeNo(sQVDBG* record, const char* name, int32_t nodeNo);
int32_t QVdbg_GetSymbolDeclarationNodeNo(sQVDBG* record, const char* name);
int32_t QVdbg_SetParamNumber(sQVDBG* record, const char* name, int32_t number);
// Address of the symbol's timestamp column number, or null.
int32_t* QVdbg_GetTimestampColNoAddr(sQVDBG* record, const char* name);
// The text form of the symbol's kind.
const char* QVdbg_GetSymbolDescription(sQVDBG* record, const char* name);
// The text form of a kind, in a buffer that the next call refills.
const char* QVdbg_GetKindDescription(uint32_t kind);

// ---- aliases ----------------------------------------------------------------
// A new #table or cursor alias no symbol visible from the record bears, in
// a buffer of its kind that the next call refills; null for a null record.
char* QVdbg_GenerateTmpTableAlias(sQVDBG* record);
char* QVdbg_GenerateCursorAlias(sQVDBG* record);
// Sets (null clears) the symbol's alias, cut to 30 characters: 1, or 0.
int32_t QVdbg_SetSymbolAlias(sQVDBG* record, const char* name, const char* alias);
// The symbol's alias, null when it has none, "<HPSTR_ERROR>" without data.
char* QVdbg_GetSymbolAlias(sQVDBG* record, const char* name);

// ---- names ------------------------------------------------------------------
// Splits a qualified name from the right into parts of at most 30
// characters (destinations of 31 bytes): 1, or 0 for a null or empty name.
int32_t QVdbg_CrackQualifiedName(const char* name, char* server, char* database, char* owner, char* object,
                                 int32_t* hasServer, int32_t* hasDatabase, int32_t* hasOwner);
// The object's substitution letter for the second "@" of @@-names; the
// zero character or "-" on failure.
char QVdbg_ElectUnused1stLetter(sQVDBG* record);
// The name of the copy of "inserted" or "deleted" (fromParent: the
// parent's fake trigger number), or "???" on failure.
const char* QVdbg_GetLogicalTableAlias(sQVDBG* record, const char* table, int32_t fromParent);

// ---- values -------------------------------------------------------------------
// The record that owns the value at the end of the data's chain of maps,
// or null after message 71.
sSYMBdata* QVdbg_ValueOwner(sSYMBdata* data);
// Maps the symbol's value onto that of the owner's symbol: 1, or 0.
int32_t QVdbg_MakeSymbolValueBeMapped(sQVDBG* record, const char* name, const char* ownerName);
// Writes the value through the map, then makes the symbol own its value
// again: 1, or 0.
int32_t QVdbg_MakeSymbolValueBeOwned(sQVDBG* record, const char* name, char* value);
// The name of the parameter at the position (1 to 255), or null.
char* QVdbg_GetParamNameFromNumber(sQVDBG* record, int32_t position);
// Stores the value of the parameter at the position and marks it assigned:
// 1, or 0.
int32_t QVdbg_SetParamValueByNumber(sQVDBG* record, int32_t position, char* value);

// ---- datatypes ----------------------------------------------------------------
// 1 for a user datatype, 0 for a system one, -1 for a bad argument, -2 for
// a T-SQL version outside 1 to 5.
int32_t QVdbg_IsDatatypeAnUDT(sQVDBG* record, const char* datatype);
// Stores the basic type derived from the declared datatype (rewritten in
// place through the case map; a user datatype resolved through the cache or
// the server): 1, or 0. Three nulls reset the user-datatype cache instead.
int32_t QVdbg_SetSymbolBasicType(sQVDBG* record, const char* name, char* datatype);
// The data length last reported for the symbol's char(n) value (-1: none),
// or -2 on failure.
int32_t QVdbg_GetSymbolCharLength(sQVDBG* record, const char* name);

// ---- text blocks of data records ---------------------------------------------
// How a text block is sized when a new one is needed: the text's length
// plus `extra`, at least `minimum` bytes.
struct TextBlockSizes {
  size_t extra;
  size_t minimum;
};
constexpr TextBlockSizes kDatatypeBlock{65, 128};
constexpr TextBlockSizes kValueBlock{129, 258};
// Stores a copy of `text` (null: none) in the field's block, reusing a block
// large enough, else taking a new one before the old one is released: true,
// or false after message 21 (the old text kept) or 22 (the new one stored).
bool StoreSymbolText(char*& field, uint32_t& capacity, const char* text, const TextBlockSizes& sizes);

// ---- memory -----------------------------------------------------------------
// A zero-filled block from the handler, or null after recording message 21.
void* AllocFromHandler(int32_t handler, size_t size);
// Gives a block back to its handler: true, or false after recording
// message 22. A null block is nothing to free.
bool FreeToHandler(int32_t handler, void* block);

}  // namespace procstep
