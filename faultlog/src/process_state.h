// faultlog's process-wide objects, built on first use so that the other
// libraries' load-time registrations find them whatever the load order.
#pragma once

#include <faultlog/fault_log.h>

namespace faultlog {

// The error store, or null once faultlog has been unloaded.
CErrorHandler* Store();
// The marker stack, or null once faultlog has been unloaded.
CMarkersStack* Stack();
// Destroys the marker stack at unload; Stack() gives null from then on.
void DestroyStack();
// The work of FaultLogDLL_PushMarker and FaultLogDLL_PopMarker, called
// directly by faultlog's own markers.
int PushOnStack(CMarkerDescription* marker);
CMarkerDescription* PopOffStack();
// True only while the process-detach duties run.
bool IsDetaching();

}  // namespace faultlog
