// CBaseGraph: the object record (written and read by the record form).
#include <diagkit/base_graph.h>

void CBaseGraph::GetSerializedString(CString& out) { out.Empty(); }

void CBaseGraph::SetSerializedString(CString&, int) {}
