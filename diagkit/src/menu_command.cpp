// CGraphList: a host's menu command handed to the selected objects.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>

#include <vector>

int CGraphList::HandleMenuCommand(CGraphContext* context, unsigned id) {
  if (!context) return 0;
  DoHideCaret(context);
  // An object's command may change the selection or the diagram.
  std::vector<CBaseGraph*> selected;
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
    selected.push_back(static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos)));
  const int alone = selected.size() == 1 ? 1 : 0;
  int result = 0;
  for (CBaseGraph* object : selected) {
    if (!m_ObjectList.Find(object)) continue;
    context->m_bRefresh = 0;
    result = object->HandleCommand(context, id, alone);
  }
  DoShowCaret(context);
  return result;
}
