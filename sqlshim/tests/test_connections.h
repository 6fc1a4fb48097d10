// Two connections for the tests: distinct handles that sqlshim passes on.
#pragma once

namespace test_connections {

inline int connectionA, connectionB;
inline void* const A = &connectionA;
inline void* const B = &connectionB;

}  // namespace test_connections
