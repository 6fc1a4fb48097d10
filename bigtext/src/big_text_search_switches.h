// Rebuild switches of the searches. Each is set at load; while it is set its
// search checks and measures its pattern and rebuilds its skip table on every
// call. The library's own replacement and purge loops clear one only around a
// repeated search of the pattern that the previous, successful search of the
// same run measured and tabled.
#pragma once

namespace bigtext {

extern bool strstrRebuild;
extern bool stristrRebuild;
extern bool findRebuild;
extern bool rfindRebuild;

}  // namespace bigtext
