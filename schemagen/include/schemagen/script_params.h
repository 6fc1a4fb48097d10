// The parameter record of every script-generation call and of
// CreateDB_OpenAccess, with its codes and the host's text sink.
#pragma once

#include <cstdint>

// The host's text sink: kind 0 plain text or progress, 1 warning, 2 error.
typedef void (*OutputCallback)(const char* text, int32_t kind);
// The host's idle function, called while a query runs.
typedef void (*HostIdleCallback)(void);

// Dialect codes of the target server.
enum TSqlVersionCode : int32_t {
  TSQL_SYBASE_49 = 1,  // Sybase SQL Server 4.2 to 4.9x
  TSQL_SYSTEM_10 = 2,  // Sybase System 10
  TSQL_MSSQL_60 = 3,   // Microsoft SQL Server 6.0
  TSQL_SYSTEM_11 = 4,  // Sybase System 11
  TSQL_MSSQL_65 = 5,   // Microsoft SQL Server 6.5
};

// Repository status filter.
enum StatusLevel : int32_t {
  STATUS_DEVELOPED = 1,  // objects at least developed
  STATUS_SPECIFIED = 2,  // objects at least specified
  STATUS_ANY = 3,        // no filter
};

// TraceFlags bits.
enum : uint32_t {
  TRACE_MARKERS = 0x1,
  TRACE_SQL = 0x2,
  TRACE_QUERY_ECHO = 0x4,
  TRACE_RESULT_ECHO = 0x8,
};

// Members in their binding order; 32-bit integers, native pointers.
struct ScriptParams {
  int32_t TSqlVersion;
  int32_t ScriptFile;  // diskio handle; 0 and -1 are not handles
  const char* BatchFileName;
  HostIdleCallback IdleCallback;
  void* SortMap;  // bigtext hmap_handle, or null
  uint32_t TraceFlags;
  const char* Database;
  const char* Table;
  int32_t TableId;
  int32_t StatusLevel;
  void* Connection;  // sqlport connection
  int32_t DropExisting;
  int32_t QualifyOwner;
  int32_t UseDatabase;
  int32_t PrintConfirmations;
  int32_t UniqueIndexForKeys;
  int32_t NoForeignKeys;
  int32_t DatabaseAbsent;
  int32_t UpdateRepository;
  int32_t KeepData;
};
