// CBaseGraph: editing an object's comment in the comment dialog, recorded
// for undo.
#include <diagkit/base_graph.h>
#include <diagkit/gr_comment.h>
#include <diagkit/graph_list.h>
#include <mfc/wnd.h>

namespace {

// The undo kind of a comment change.
constexpr unsigned kCommentOperation = 6;

}  // namespace

void CBaseGraph::HandleComment(CGraphContext* context, unsigned index, int readOnly, char* title) {
  // An object has two comments.
  if (index > 1) return;
  static char empty[] = "";
  CWnd* parent = context ? CWnd::FromHandle(context->m_hWnd) : nullptr;
  CGrComment dialog(parent, m_pComments[index] ? m_pComments[index] : empty, readOnly,
                    title ? title : "Comment");
  if (dialog.DoModal() != IDOK) return;
  if (m_pGraphList && context) m_pGraphList->RegisterOperation(context, kCommentOperation);
  delete[] m_pComments[index];
  m_pComments[index] = dialog.m_pText;
}
