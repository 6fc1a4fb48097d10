// Following symbolic links to the file a path names, so that a file
// rewritten through a link stays a link.
#pragma once

#include <winkernel/winkernel_export.h>

#include <string>

namespace win {

// The file `path` names once its symbolic links are followed (at most 40);
// the path itself when it names no link. A missing final target is kept as
// the link names it.
WINKERNEL_EXPORT std::string FollowLinks(const std::string& path);

}  // namespace win
