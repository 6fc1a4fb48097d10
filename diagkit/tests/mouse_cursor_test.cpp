// The cursor shape over the hit codes of a diagram.
#include "mouse_view_fixture.h"

namespace diagkit_test {
namespace {

// A box that answers a chosen hit code inside its rectangle.
class CodeBox : public TestBox {
 public:
  using TestBox::TestBox;
  unsigned GetHitTestCode(CGraphContext*, POINT p) override {
    RECT r{};
    GetIncludingRect(&r);
    return PtInRect(&r, p) ? code : 0;
  }
  unsigned code = 1;
};

TEST_F(MouseTest, TheCursorFollowsTheHitCodeTable) {
  auto* box = Add(new CodeBox(list));
  box->SetPosition(POINT{100, 100});
  box->SetSize(POINT{100, 80});
  const struct {
    unsigned code;
    LPCSTR cursor;
  } table[] = {{0, IDC_ARROW},    {1, IDC_CROSS},    {2, IDC_SIZENS}, {3, IDC_SIZENWSE}, {4, IDC_SIZENESW},
               {5, IDC_SIZENESW}, {6, IDC_SIZENWSE}, {7, IDC_SIZENS}, {8, IDC_SIZENS},   {9, IDC_SIZEWE},
               {10, IDC_SIZEWE},  {11, IDC_CROSS},   {99, IDC_CROSS}, {100, IDC_CROSS},  {101, IDC_IBEAM},
               {102, IDC_CROSS},  {5000, IDC_CROSS}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.code);
    box->code = row.code;
    SetCursor(nullptr);
    Hover(POINT{150, 140});
    const HCURSOR expected = LoadCursor(nullptr, row.cursor);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(GetCursor(), expected);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtr(view.m_hWnd, GCL_HCURSOR)), expected);
  }
  // Away from every object.
  box->code = 1;
  Hover(POINT{300, 250});
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace diagkit_test
