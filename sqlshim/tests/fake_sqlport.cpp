/*
 * Takes the place of sqlport functions: each one records its call in the single Sqlport object,
 * then either returns the scripted answer or hands the same arguments to the real library. Tests
 * assign a fresh Sqlport to Port() and set answers before calling. The length of a variadic pair
 * list can't be found from the list itself, so the test has to announce it in callPairs or
 * endPairs.
 */
#include "fake_sqlport.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace fake {
namespace {

Sqlport port;

// The reference points into the vector and lasts only until the next call is recorded or the fake
// is reset, so callers fill in the remaining fields at once.
Call& Record(const char* name, DBPROCESS* conn) {
  Call call;
  call.name = name;
  call.conn = conn;
  port.calls.push_back(call);
  return port.calls.back();
}

void KeepText(Call& call, const char* textOrId) {
  call.textOrId = textOrId;
  // Values up to 0xFFFF are string numbers or null, not addresses, and must not be read as text.
  if (reinterpret_cast<uintptr_t>(textOrId) > 0xFFFF) call.text = textOrId;
}

// Reads `count` pairs from a copy of the list, which stays unread.
std::vector<Pair> ReadPairs(va_list pairs, int count) {
  va_list copy;
  va_copy(copy, pairs);
  std::vector<Pair> read;
  for (int i = 0; i < count; ++i) {
    const void* value = va_arg(copy, const void*);
    int type = va_arg(copy, int);
    read.push_back({value, type});
  }
  va_end(copy);
  return read;
}

// The real sqlport function that this program's definition hides.
template <typename Function>
Function Real(Function, const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Ints and texts are taken from separate queues: types -56 and -39 with {42} and {"done"} store 42
// and "done". The sign is ignored, a null address uses up no scripted value, and pairs beyond the
// scripted values stay unchanged.
void StoreOutputs(const std::vector<Pair>& pairs) {
  size_t ints = 0, texts = 0;
  for (const Pair& pair : pairs) {
    int type = pair.type < 0 ? -pair.type : pair.type;
    void* value = const_cast<void*>(pair.value);
    if (value == nullptr) continue;
    if (type == SYBINT4 && ints < port.outputInts.size()) {
      *static_cast<int32_t*>(value) = port.outputInts[ints++];
    } else if (type != SYBINT4 && texts < port.outputTexts.size()) {
      std::strcpy(static_cast<char*>(value), port.outputTexts[texts++].c_str());
    }
  }
}

}  // namespace

std::vector<std::string> Sqlport::Names() const {
  std::vector<std::string> names;
  for (const Call& call : calls) names.push_back(call.name);
  return names;
}

Sqlport& Port() { return port; }

}  // namespace fake

extern "C" {

int dbisdead(DBPROCESS* dbproc) {
  fake::Record("dbisdead", dbproc);
  if (fake::Port().forward) return fake::Real(&dbisdead, "dbisdead")(dbproc);
  return fake::Port().isDead;
}

int dbgetconnectionstatus(DBPROCESS* dbproc) {
  fake::Record("dbgetconnectionstatus", dbproc);
  if (fake::Port().forward) return fake::Real(&dbgetconnectionstatus, "dbgetconnectionstatus")(dbproc);
  return fake::Port().connectionStatus;
}

int dbcallrequest(DBPROCESS* dbproc, const char* textOrId) {
  fake::KeepText(fake::Record("dbcallrequest", dbproc), textOrId);
  if (fake::Port().forward) return fake::Real(&dbcallrequest, "dbcallrequest")(dbproc, textOrId);
  return fake::Port().requestResult;
}

int dbendrequest(DBPROCESS* dbproc) {
  fake::Record("dbendrequest", dbproc);
  if (fake::Port().forward) return fake::Real(&dbendrequest, "dbendrequest")(dbproc);
  return 1;
}

int dbendproc(DBPROCESS* dbproc, void* status, int statusType, ...) {
  fake::Call& call = fake::Record("dbendproc", dbproc);
  call.status = status;
  call.flag = statusType;
  if (!fake::Port().forward) return 1;
  va_list pairs;
  va_start(pairs, statusType);
  // A variadic list can't be passed on to another variadic function, so the real va_list form is
  // called. Going through Real also keeps this from being recorded a second time as vdbendproc.
  int result = fake::Real(&vdbendproc, "vdbendproc")(dbproc, status, statusType, pairs);
  va_end(pairs);
  return result;
}

int dbusedb(DBPROCESS* dbproc, const char* name, int flag) {
  fake::Call& call = fake::Record("dbusedb", dbproc);
  fake::KeepText(call, name);
  call.flag = flag;
  if (fake::Port().forward) return fake::Real(&dbusedb, "dbusedb")(dbproc, name, flag);
  return fake::Port().useResult;
}

int vdbcallproc(DBPROCESS* dbproc, const char* procOrId, va_list pairs) {
  fake::Call& call = fake::Record("vdbcallproc", dbproc);
  fake::KeepText(call, procOrId);
  // Read before forwarding; ReadPairs works on a copy, so the real function still gets the list
  // from its start.
  call.pairs = fake::ReadPairs(pairs, fake::Port().callPairs);
  if (fake::Port().forward) return fake::Real(&vdbcallproc, "vdbcallproc")(dbproc, procOrId, pairs);
  return fake::Port().procResult;
}

int vdbendproc(DBPROCESS* dbproc, void* status, int statusType, va_list pairs) {
  fake::Call& call = fake::Record("vdbendproc", dbproc);
  call.status = status;
  call.flag = statusType;
  call.pairs = fake::ReadPairs(pairs, fake::Port().endPairs);
  if (fake::Port().forward) return fake::Real(&vdbendproc, "vdbendproc")(dbproc, status, statusType, pairs);
  if (status != nullptr) {
    int returned = fake::Port().returnStatus;
    // The store must match the width the caller announced, or it would overwrite memory beside a
    // smaller variable.
    if (statusType == SYBINT2) {
      *static_cast<int16_t*>(status) = static_cast<int16_t>(returned);
    } else if (statusType == SYBINT1) {
      *static_cast<uint8_t*>(status) = static_cast<uint8_t>(returned);
    } else {
      *static_cast<int32_t*>(status) = returned;
    }
  }
  fake::StoreOutputs(call.pairs);
  return fake::Port().endResult;
}

}  // extern "C"
