// The generators' header in front of an object's text: recognised by its
// name, database and server lines, and cut out with its comment block.
#include <cstring>
#include <string>

#include "dbg_writer.h"
#include "procstep_module.h"

// Tests whether a text carries the generators' name, database and server lines, then cuts the
// comment block around them out of the caller's buffer. The test accepts the lines anywhere and in
// any order; the cut starts from a name line and looks outward for the block's two star rows. The
// buffer is edited in place and never grows.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// The name lines of a header, in the order they are tried.
constexpr const char* kNameLines[] = {"\n*Procedure  Name", "\n*Trigger  Name", "\n*@(#)Procedure  Name",
                                      "\n*@(#)Trigger  Name"};
// The view lines are in this list but not in kNameLines, so a header with only a view's name is
// recognised yet left in place.
constexpr const char* kAnyNameLines[] = {"\n*Procedure  Name", "\n*View  Name",
                                         "\n*Trigger  Name",   "\n*@(#)Procedure  Name",
                                         "\n*@(#)View  Name",  "\n*@(#)Trigger  Name"};
const std::string kOpening = "/" + std::string(30, '*');
const std::string kClosing = std::string(30, '*') + "/\r\n";

template <size_t N>
bool HoldsOneOf(const char* text, const char* const (&patterns)[N]) {
  for (const char* pattern : patterns)
    if (strstr(text, pattern)) return true;
  return false;
}

}  // namespace

int32_t QVdbg_TextComesFromQVSorDOZ(const char* text) {
  FAULTLOG_MARK_FUNCTION("QVdbg_TextComesFromQVSorDOZ()");
  if (!text || !*text) FAULTLOG_RETURN(0);
  const char* const databases[] = {"\n*Database", "\n*@(#)Database"};
  const char* const servers[] = {"\n*Server", "\n*@(#)Server"};
  FAULTLOG_RETURN(
      HoldsOneOf(text, kAnyNameLines) && HoldsOneOf(text, databases) && HoldsOneOf(text, servers) ? 1 : 0);
}

int32_t QVdbg_GetRidOfBlanks(char* text) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetRidOfBlanks()");
  if (!text || !*text) FAULTLOG_RETURN(1);
  // Leading line breaks are removed even when no header is recognised.
  const size_t breaks = strspn(text, "\r\n");
  memmove(text, text + breaks, strlen(text + breaks) + 1);
  if (!QVdbg_TextComesFromQVSorDOZ(text)) FAULTLOG_RETURN(1);
  const char* nameLine = nullptr;
  for (const char* pattern : kNameLines)
    if ((nameLine = strstr(text, pattern))) break;
  if (!nameLine) FAULTLOG_RETURN(1);
  const std::string whole = text;
  const size_t name = static_cast<size_t>(nameLine - text);
  // The nearest opening before the name line is taken, so an earlier comment block stays.
  const size_t opening = whole.rfind(kOpening, name);
  if (opening == std::string::npos) FAULTLOG_RETURN(1);
  const size_t closing = whole.find(kClosing, name);
  if (closing == std::string::npos) FAULTLOG_RETURN(1);
  const size_t end = closing + kClosing.size();
  // The added 1 moves the terminator too: with a size of 500 and an end of 200, 301 bytes move.
  memmove(text + opening, text + end, whole.size() - end + 1);
  FAULTLOG_RETURN(1);
}

}  // namespace procstep
