// Reading a data file whole and descrambling it.
#pragma once

#include <string>

namespace srvsetup {

// Reads and descrambles the data file `name` into `text`. A missing file
// shows "Error: file '%s' not found !"; a file that cannot be read puts the
// system's text in the messages window; a file above 65,535 bytes shows
// "File format error". With `run` set each of these also sets the install
// error state. True when `text` holds the file.
bool ReadDataFile(const char* name, bool run, std::string* text);
// The first `size` bytes of the data file, descrambled; false when it is
// missing (the box above is shown) or cannot be read.
bool ReadDataFileStart(const char* name, size_t size, std::string* text);
// Shows "File format error" and sets the install error state.
void ReportFormatError();

}  // namespace srvsetup
