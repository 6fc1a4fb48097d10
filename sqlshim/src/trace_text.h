// Texts of the command trace: the bounded copies of requests and procedure
// texts, and the names and values of parameter types.
#pragma once

#include <bigtext/grwstr.h>

#include <cstddef>

namespace sqlshim {

// Bytes of a trace copy; its text holds at most kCopySize-1 characters.
constexpr int kCopySize = 4096;

// True for a text argument that is a string number (1 to 0xFFFF).
bool IsStringNumber(const char* textOrId);

// Copies the text, or the main program's string of that number ("<Bad
// resource ID=n>" when it has none), into `copy`; a copy of kCopySize-1
// characters ends in "...".
void CopyForTrace(char* copy, const char* textOrId);

// The trace name of a type code: "int", "varchar(N)", ... or "???".
const char* TypeName(int type);

// True for a parameter name that holds a password, whose value is never traced.
bool IsSecretName(const char* name, size_t length);

// Appends " = value" as the type prints it: numbers and texts (texts cut at
// 255 characters), " = ..." for the other types and for secrets, and
// " = <<NULL>>" for a null value.
void AppendValue(CGrwStr& line, int type, const void* value, bool secret);

}  // namespace sqlshim
