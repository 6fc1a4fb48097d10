// A recording stand-in for the sqlport calls that sqlshim makes. The test
// program defines them and exports them, so they take the place of
// libsqlport's for libsqlshim; each test scripts the answers and reads the
// calls made. With `forward` set, the calls are recorded and passed on to
// the real sqlport instead.
#pragma once

#include <sqlport/sqlport.h>

#include <string>
#include <vector>

namespace fake {

struct Pair {
  const void* value;
  int type;
};

struct Call {
  std::string name;
  void* conn = nullptr;
  const char* textOrId = nullptr;  // as received
  std::string text;                // its text when it is not a string number
  int flag = 0;                    // dbusedb's flag, the status type of the ends
  const void* status = nullptr;
  std::vector<Pair> pairs;
};

// Answers and recorded calls.
struct Sqlport {
  bool forward = false;
  int isDead = 0;
  int connectionStatus = 0;
  int requestResult = 1;
  int useResult = 1;
  int procResult = 1;
  int endResult = 1;
  // Pairs that vdbcallproc and vdbendproc read from their lists.
  int callPairs = 0;
  int endPairs = 0;
  // What vdbendproc stores: the return status and, for its pairs in order,
  // an int (type 56) or a text (other types).
  int returnStatus = 0;
  std::vector<int> outputInts;
  std::vector<std::string> outputTexts;

  std::vector<Call> calls;

  // Names of the calls made, in order.
  std::vector<std::string> Names() const;
};

// The one stand-in of the process.
Sqlport& Port();

}  // namespace fake
