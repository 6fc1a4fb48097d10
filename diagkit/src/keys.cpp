// CGraphList: keyboard messages, handed to the one selected object.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

// Asks the one selected object and returns its answer; without a context, during a mouse capture
// or with another selection count it returns 0, which lets OnKeyDown apply its own keys.
int CGraphList::HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat,
                               unsigned flags) {
  if (!context || GetCapture() || context->m_SelectList.GetCount() != 1) return 0;
  auto* object = static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
  return object->HandleKeyboard(context, message, key, repeat, flags);
}
