// A client module of faultlog for the tests: marked functions that call
// each other and record failures the way the SQL-side libraries do.
#pragma once

#define MARKER_CLIENT_API __attribute__((visibility("default")))

// Message numbers of the client's string table.
constexpr int kClientMessageRefused = 7;
constexpr int kClientMessageWithoutText = 8;

// Marked; when `refuse` is non-zero it records message `errorNo`, sets
// *result to -1 and returns early; otherwise it sets *result to 1 and runs
// to the end of its body.
MARKER_CLIENT_API void MarkerClient_Inner(int refuse, int errorNo, int* result);
// Marked; calls MarkerClient_Inner and returns its result.
MARKER_CLIENT_API int MarkerClient_Outer(int refuse, int errorNo);
// The client's source path as its markers record it.
MARKER_CLIENT_API const char* MarkerClient_SourcePath();
// Entry and return lines of the inner function's marker at its last exit.
MARKER_CLIENT_API void MarkerClient_LastInnerLines(int* entry, int* ret);
