// The library's boxes and text objects.
#include <diagkit/text_objects.h>
#include <win/gdi_extras.h>
#include <win/gdi_print.h>

#include <cstring>
#include <vector>

#include "diagram_fixture.h"
#include "metafile_records.h"

namespace diagkit_test {
namespace {

// Builds each object with its text, then places and sizes it, so the handler's rectangle is
// already derived from the final size when a test looks at it.
class TextObjectsTest : public DiagramTest {
 protected:
  template <class T>
  T* Make(const char* text, POINT at, POINT size) {
    auto* object = Add(new T(list, const_cast<char*>(text)));
    object->SetPosition(at);
    object->SetSize(size);
    return object;
  }
};

TEST_F(TextObjectsTest, TypesSizesAndTexts) {
  auto* text = Make<CSimpleText>(nullptr, {0, 0}, {400, 200});
  auto* box = Make<CSimpleRect>(nullptr, {0, 0}, {80, 80});
  auto* attached = Make<CAttachedText>("note", {0, 0}, {300, 100});
  auto* label = Make<CAttachedStatic>("label", {0, 0}, {120, 60});
  EXPECT_EQ(text->GetObjectType(), 1001u);
  EXPECT_EQ(box->GetObjectType(), 1002u);
  EXPECT_EQ(attached->GetObjectType(), 1003u);
  EXPECT_EQ(label->GetObjectType(), 1004u);
  for (CBaseGraph* object : std::initializer_list<CBaseGraph*>{text, box, attached, label})
    EXPECT_EQ(object->UseMainMetaFile(), 0);
  EXPECT_EQ(text->m_nMinWidth, 150);
  EXPECT_EQ(text->m_nDefaultWidth, 500);
  EXPECT_EQ(attached->m_nMinWidth, 150);
  EXPECT_EQ(label->m_nMinWidth, 40);
  EXPECT_EQ(label->m_nMinHeight, 40);
  EXPECT_EQ(label->IsThisObjectSizeable(), 0);
  EXPECT_EQ(text->IsThisObjectSizeable(), 1);
  EXPECT_EQ(label->m_TextHandler.m_nMode, kTextCentred);
  EXPECT_EQ(text->m_TextHandler.m_nMode, kTextMultiLine);
  EXPECT_EQ(text->m_TextHandler.m_pObject, text);

  // An object without text gives null, not an empty string.
  EXPECT_EQ(text->GetSpecificInfo(), nullptr);
  EXPECT_EQ(box->GetSpecificInfo(), nullptr);
  char* info = attached->GetSpecificInfo();
  EXPECT_STREQ(info, "note");
  // The caller owns the returned array and must free it with delete[].
  delete[] info;
  attached->SetSpecificInfo(nullptr);
  EXPECT_EQ(attached->GetSpecificInfo(), nullptr);

  RECT r{};
  text->m_TextHandler.GetRect(&r);
  // The text area leaves 50 units at the left and 20 on the other sides: 400 - 20 = 380 and 200 -
  // 20 = 180. The label below uses its full size. The extra parentheses keep the commas from
  // splitting the macro's arguments.
  EXPECT_EQ(r, (RECT{50, 20, 380, 180}));
  label->m_TextHandler.GetRect(&r);
  EXPECT_EQ(r, (RECT{0, 0, 120, 60}));
}

TEST_F(TextObjectsTest, TextAreaHitCode) {
  auto* text = Make<CSimpleText>("x", {100, 100}, {400, 200});
  // Code 101 is the text area, 1 the rest of the object and 0 outside it. The area spans x from
  // 100 + 50 = 150 up to 480 and y from 120 up to 280, with the right and bottom limits excluded,
  // so 479 is inside and 480 is not.
  const struct {
    POINT p;
    unsigned code;
  } cases[] = {{{110, 150}, 1}, {{150, 150}, 101}, {{479, 150}, 101}, {{480, 150}, 1},
               {{300, 119}, 1}, {{300, 120}, 101}, {{300, 280}, 1},   {{600, 150}, 0}};
  for (const auto& c : cases) EXPECT_EQ(text->GetHitTestCode(&context, c.p), c.code) << c.p;
}

TEST_F(TextObjectsTest, KeysAndClicksReachTheText) {
  auto* text = Make<CAttachedText>("", {100, 100}, {600, 200});
  EXPECT_EQ(text->HandleKeyboard(&context, 0x0102, 'h', 1, 0), 1);
  EXPECT_EQ(text->HandleKeyboard(&context, 0x0102, 'i', 1, 0), 1);
  EXPECT_STREQ(text->m_TextHandler.m_Text, "hi");
  text->DoHideCaret(&context);
  EXPECT_EQ(text->m_TextHandler.m_bCaretShown, 0);
  POINT corner[1] = {{160, 130}};
  {
    WindowDC window(this->window, context.m_nZoom);
    LPtoDPEx(&window.dc, corner, 1, context.m_nZoom, 0, 0, 0);
  }
  // The point is only 10 units into the text area, which starts at (150, 120), so the click takes
  // the caret from 2 back to 0 and shows it again.
  EXPECT_EQ(text->HandleClick(&context, 0x0201, 0, corner[0]), 1);
  EXPECT_EQ(text->m_TextHandler.m_nCaret, 0);
  EXPECT_EQ(text->m_TextHandler.m_bCaretShown, 1);
  text->DoHideCaret(&context);
  EXPECT_EQ(text->m_TextHandler.m_bCaretShown, 0);
  // A static label takes no keys or clicks into its text.
  auto* label = Make<CAttachedStatic>("label", {0, 0}, {120, 60});
  // The result 0 reports that the key was not taken, where the text object above returned 1.
  EXPECT_EQ(label->HandleKeyboard(&context, 0x0102, 'x', 1, 0), 0);
  EXPECT_EQ(label->HandleClick(&context, 0x0201, 0, POINT{1, 1}), 0);
  EXPECT_STREQ(label->m_TextHandler.m_Text, "label");
}

TEST_F(TextObjectsTest, BoxWithShadowAndRoundedCorners) {
  auto* box = Make<CSimpleRect>(nullptr, {0, 0}, {600, 400});
  box->SetDrawingOptions(1, 1);
  box->m_hBrush = GetGDIBrush(0x00FF00, 0, 0);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(700, 500, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
  RECT all{0, 0, 700, 500};
  // A bitmap created without bits has undefined contents, so it is filled before any check against
  // white.
  FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Drawn one unit per pixel.
  box->DrawInDC(&context, &dc, 1, 0, 0);
  auto pixel = [&](int x, int y) { return GetPixel(dc.m_hDC, x, y) & 0xFFFFFF; };
  // The body ends at 570 by 370. The points at 590 and 390 fall in the black shadow, which starts
  // 30 units in from the left and top, so (15, 390) and (590, 10) stay white.
  EXPECT_EQ(pixel(300, 200), 0x00FF00u);
  EXPECT_EQ(pixel(590, 200), 0u);
  EXPECT_EQ(pixel(300, 390), 0u);
  EXPECT_EQ(pixel(15, 390), 0xFFFFFFu);
  EXPECT_EQ(pixel(590, 10), 0xFFFFFFu);
  // The moving image drawn twice leaves the picture as it was.
  const COLORREF edge = pixel(0, 200);
  box->DrawInDC(&context, &dc, 3, 0, 0);
  // The point lies on the left outline. Mode 3 changes it, and mode 4 with the same offsets gives
  // the old colour back.
  EXPECT_NE(pixel(0, 200), edge);
  box->DrawInDC(&context, &dc, 4, 0, 0);
  EXPECT_EQ(pixel(0, 200), edge);
  box->DrawInDC(&context, &dc, 2, 0, 0);
  // Mode 2 erases, so even the filled middle turns white.
  EXPECT_EQ(pixel(300, 200), 0xFFFFFFu);
  ::SelectObject(dc.m_hDC, old);
  dc.DeleteDC();
  DeleteObject(bitmap);
}

// Draws into a metafile so that the shapes can be compared by exact coordinates and order, which
// pixels cannot show.
TEST_F(TextObjectsTest, ShadowAndBodyAsRecorded) {
  auto* box = Make<CSimpleRect>(nullptr, {0, 0}, {600, 400});
  const struct {
    int rounded;
    WORD function;
    // Each shape is left, top, right, bottom and, when rounded, the corner width and height. The
    // shadow comes first so that the body covers it. Rounded, it is a whole shape shifted by 30;
    // square, it is a right and a bottom strip. Both stay within 600 by 400.
    std::vector<std::vector<short>> shapes;
  } cases[] = {
      {1, META_ROUNDRECT, {{30, 30, 600, 400, 60, 60}, {0, 0, 570, 370, 60, 60}}},
      {0, META_RECTANGLE, {{570, 60, 600, 400}, {60, 370, 600, 400}, {0, 0, 570, 370}}},
  };
  for (const auto& c : cases) {
    box->SetDrawingOptions(1, c.rounded);
    CMetaFileDC meta;
    ASSERT_TRUE(meta.Create());
    box->DrawInDC(&context, &meta, 1, 0, 0);
    HMETAFILE metafile = meta.Close();
    // Not a fatal check, so the metafile is still deleted after a mismatch.
    EXPECT_EQ(RecordsOf(metafile, c.function), c.shapes) << c.rounded;
    DeleteMetaFile(metafile);
  }
  // Mode 7 moves every coordinate by the offset.
  box->SetDrawingOptions(0, 0);
  CMetaFileDC meta;
  ASSERT_TRUE(meta.Create());
  box->DrawInDC(&context, &meta, 7, 100, 50);
  HMETAFILE metafile = meta.Close();
  // Without a shadow the body takes the full size in one rectangle: 100 + 600 = 700 and 50 + 400 =
  // 450.
  EXPECT_EQ(RecordsOf(metafile, META_RECTANGLE), (std::vector<std::vector<short>>{{100, 50, 700, 450}}));
  DeleteMetaFile(metafile);
}

TEST_F(TextObjectsTest, StaticLabelOutlinesOnlyWhenDraggedItself) {
  TestBox* owner = AddBox(0, 0, 100, 100);
  auto* label = Make<CAttachedStatic>("label", {100, 20}, {120, 60});
  label->AttachToOneObject(owner);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(300, 200, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
  RECT all{0, 0, 300, 200};
  FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  context.m_SelectList.AddTail(owner);
  label->DrawInDC(&context, &dc, 3, 0, 0);
  // The label is drawn from (0, 0) of the DC, not from its place in the diagram, so this point is
  // on its left edge. With only the owner selected it stays white.
  EXPECT_EQ(GetPixel(dc.m_hDC, 0, 30) & 0xFFFFFF, 0xFFFFFFu);
  // Once the label is in the select list itself, the same call draws its outline.
  context.m_SelectList.AddHead(label);
  label->DrawInDC(&context, &dc, 3, 0, 0);
  EXPECT_EQ(GetPixel(dc.m_hDC, 0, 30) & 0xFFFFFF, 0u);
  ::SelectObject(dc.m_hDC, old);
  dc.DeleteDC();
  DeleteObject(bitmap);
}

TEST_F(TextObjectsTest, TextTravelsInTheRecord) {
  auto* text = Make<CSimpleText>("first\rsecond", {10, 20}, {400, 200});
  CString record;
  text->GetSerializedString(record);
  // The text is written between braces with its carriage return unchanged.
  EXPECT_NE(std::string(record).find("Specific info: {first\rsecond}"), std::string::npos);
  // Starts without text, so whatever the copy holds later came from the record.
  auto* copy = new CSimpleText(list, nullptr);
  copy->SetSerializedString(record, 0);
  EXPECT_STREQ(copy->m_TextHandler.m_Text, "first\rsecond");
  RECT r{};
  copy->m_TextHandler.GetRect(&r);
  // The copy was never sized here; its text area follows from the 400 by 200 size in the record.
  EXPECT_EQ(r, (RECT{50, 20, 380, 180}));
  // The copy was not passed to Add, so the test deletes it itself.
  delete copy;
}

}  // namespace
}  // namespace diagkit_test
