// The client-layer functions the program calls, reached through one table so
// that tests can make a single call fail.
#pragma once

#include <sqlport/sqlport.h>

namespace srvsetup {

struct SqlCalls {
  int (*initOpenClient)(int, int) = &::dbinitopenclient;
  int (*getOpenClientType)(char*, HMODULE*, int, int) = &::dbgetopenclienttype;
  int (*getFirstServer)(char*, int*, int, char*) = &::dbgetfirstserver;
  int (*getNextServer)(char*) = &::dbgetnextserver;
  int (*setCallbackHandlers)(DBERRHANDLER, DBMSGHANDLER, int, int) = &::dbsetcallbackhandlers;
  DBPROCESS* (*connect)(const char*, const char*, const char*, const char*, const char*, int, int,
                        int) = &::dbconnect;
  int (*isDead)(DBPROCESS*) = &::dbisdead;
  void (*disconnect)(DBPROCESS*) = &::dbdisconnect;
  int (*callRequest)(DBPROCESS*, const char*) = &::dbcallrequest;
  int (*endRequest)(DBPROCESS*) = &::dbendrequest;
  int (*scanf)(DBPROCESS*, int*, const char*, ...) = &::dbscanf;
  int (*useDb)(DBPROCESS*, const char*, int) = &::dbusedb;
  int (*setIdleCallback)(DBPROCESS*, DBIDLECALLBACK, int, int) = &::dbsetidlecallback;
  int (*callProc)(DBPROCESS*, const char*, ...) = &::dbcallproc;
  int (*endProc)(DBPROCESS*, void*, int, ...) = &::dbendproc;
};

// The table every part of the program calls through.
SqlCalls& Sql();

// Runs `batch` and reads its first integer column ("%d") until the rows
// end; `fallback` when the request fails or returns no row.
int QueryInteger(DBPROCESS* connection, const char* batch, int fallback);
// The same for a column the client layer reads as a small integer ("%h"),
// widened to 32 bits.
int QuerySmallInteger(DBPROCESS* connection, const char* batch, int fallback);

}  // namespace srvsetup
