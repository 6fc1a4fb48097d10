// The steps a Reply is made of.
#pragma once

#include <tdsfake/tdsfake.h>

namespace tdsfake {

struct Reply::Step {
  enum class Kind { Rows, Done, Info, Error, Fail, Delay, Status, Outputs, Drop };
  Kind kind = Kind::Done;
  ResultSet rows;
  Message message;
  int32_t number = 0;  // done count, delay or status
  std::vector<OutputValue> outputs;
};

}  // namespace tdsfake
