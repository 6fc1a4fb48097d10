// The object record: its eleven lines, the two reading passes and the
// records that are refused.
#include <mfc/exceptions.h>

#include <cstring>
#include <string>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// A box with specific information of its own.
class InfoBox : public TestBox {
 public:
  using TestBox::TestBox;
  // Returns a fresh array from new[] on each call, with one extra char for the terminator, or null
  // when there is no information.
  char* GetSpecificInfo() override {
    if (info.empty()) return nullptr;
    char* text = new char[info.size() + 1];
    std::strcpy(text, info.c_str());
    return text;
  }
  // A null text becomes an empty string, because a std::string must not be assigned a null
  // pointer.
  void SetSpecificInfo(char* text) override { info = text ? text : ""; }
  std::string info;
};

class RecordTest : public DiagramTest {
 protected:
  static std::string Text(CBaseGraph* object) {
    CString record;
    object->GetSerializedString(record);
    return std::string(record);
  }
  // Whether reading the record in the mode is refused.
  static bool Refused(CBaseGraph* object, const std::string& text, int mode) {
    // Each reading gets its own CString, so the caller's text stays whole for further readings and
    // comparisons.
    CString record(text.c_str());
    try {
      object->SetSerializedString(record, mode);
    } catch (CNotSupportedException* e) {
      // MFC exceptions are thrown as pointers, and whoever catches one has to release it. An
      // exception of another type is not caught here and fails the test.
      e->Delete();
      return true;
    }
    return false;
  }
};

// Pins the exact text for a plain box, so a change in field order, spacing or line ends shows up
// here. The identity is written as identifier:order, here 7:0, and an end or owner that is not set
// is written as 0,0. Each of the two empty comments still writes its \xAD end mark.
TEST_F(RecordTest, BoxRecordHasElevenLines) {
  TestBox* box = AddBox(100, 200, 300, 150);
  box->SetObjectID(7);
  EXPECT_EQ(Text(box),
            "\tVer: {0} Type: {2002} Id: {7:0}\r\n"
            "\tPos: {100,200} Size: {300,150}\r\n"
            "\tName: {}\r\n"
            "\tFont: {Arial,10,0,0,0,0} Pen: {000000,0,0} Brush: {FFFFFF,0,0}\r\n"
            "\tText color: {0} Background color: {16777215} Background mode: {1}\r\n"
            "\tShadow, Rounded: {0,0}\r\n"
            "\tSelection points: {0}\r\n"
            "\tComments: {\xAD\xAD}\r\n"
            "\tFirst Linked: {0,0} Second Linked: {0,0} Attached: {0,0}\r\n"
            "\tFirst DefPos: {} Second DefPos: {} Attached DefPos: {}\r\n"
            "\tSpecific info: {}\r\n");
}

// Sets each group of fields to something other than the plain box's values, reads the record in
// mode 0, which does both passes in one call, and compares field by field.
TEST_F(RecordTest, RecordReadsBackIntoAFreshObject) {
  auto* box = Add(new InfoBox(list));
  box->SetPosition(POINT{-120, 340});
  box->SetSize(POINT{500, 260});
  // The largest unsigned identifier is written as a signed number, so together with order 3 it
  // appears as -1:3 and has to come back as 0xFFFFFFFF.
  box->SetObjectID(0xFFFFFFFF);
  box->SetObjectOrder(3);
  // Braces also delimit the record's fields. A balanced pair inside a name is kept as it is, and
  // the reader must not take its closing brace for the end of the field.
  box->SetObjectName(const_cast<char*>("Orders {by date}"));
  char font[] = "Arial,14,1,0,1,0", pen[] = "0000FF,2,0", brush[] = "NULL";
  box->SetGDIObjects(font, pen, brush);
  box->SetColorParameters(0x123456, 0xFFFFFFFF, 2);
  box->SetDrawingOptions(1, 1);
  // The literal is split because a hex escape takes in every hex digit that follows: \xAA directly
  // before b would be read as one longer escape. In the text \xAD ends a comment, \xAC stands for
  // a line break and \xAA for a semicolon, as the two comments checked below show.
  char comments[] =
      "first\xACline\xAD"
      "a\xAA"
      "b\xAD";
  // With index -1 the one text fills both comments, split at the end marks.
  box->SetCommentString(-1, comments);
  box->info = "key=value;{x}";
  const std::string text = Text(box);
  EXPECT_NE(text.find("Id: {-1:3}"), std::string::npos);
  EXPECT_NE(text.find("Background color: {-1}"), std::string::npos);
  EXPECT_NE(text.find("Brush: {NULL}"), std::string::npos);

  auto* copy = new InfoBox(list);
  EXPECT_FALSE(Refused(copy, text, 0));
  EXPECT_EQ(copy->GetObjectID(), 0xFFFFFFFFu);
  EXPECT_EQ(copy->GetObjectOrder(), 3u);
  EXPECT_EQ(copy->GetPosition(), (POINT{-120, 340}));
  EXPECT_EQ(copy->GetSize(), (POINT{500, 260}));
  EXPECT_STREQ(copy->m_pName, "Orders {by date}");
  // Pointers and handles are compared, not font properties: the same font and pen texts must lead
  // to the very same GDI objects.
  EXPECT_EQ(copy->m_pFont, box->m_pFont);
  EXPECT_EQ(copy->m_hPen, box->m_hPen);
  EXPECT_EQ(copy->m_hBrush, nullptr);
  EXPECT_EQ(copy->m_TextColor, 0x123456u);
  EXPECT_EQ(copy->m_BkColor, 0xFFFFFFFFu);
  EXPECT_EQ(copy->m_nBkMode, 2);
  EXPECT_EQ(copy->m_bShadow, 1);
  EXPECT_EQ(copy->m_bRounded, 1);
  EXPECT_STREQ(copy->m_pComments[0], "first\nline");
  EXPECT_STREQ(copy->m_pComments[1], "a;b");
  EXPECT_EQ(copy->info, "key=value;{x}");
  // Writing the copy again must give the same text, which also covers fields not compared one by
  // one above.
  EXPECT_EQ(Text(copy), text);
  // The copy was read but never added to the list, so the test deletes it itself.
  delete copy;
}

TEST_F(RecordTest, UnbalancedBracesAreWrittenAsParentheses) {
  auto* box = Add(new InfoBox(list));
  // There is one brace of each kind, but the closing one comes first, so neither has a partner.
  // Counting braces alone would not notice this.
  box->SetObjectName(const_cast<char*>("a}b{c"));
  box->info = "{open";
  const std::string text = Text(box);
  EXPECT_NE(text.find("Name: {a)b(c}"), std::string::npos);
  EXPECT_NE(text.find("Specific info: {(open}"), std::string::npos);
  auto* copy = new InfoBox(list);
  EXPECT_FALSE(Refused(copy, text, 0));
  EXPECT_STREQ(copy->m_pName, "a)b(c");
  EXPECT_EQ(copy->info, "(open");
  EXPECT_EQ(copy->GetSize(), box->GetSize());
  delete copy;
}

TEST_F(RecordTest, FontTextsThatWouldNotReadBackKeepTheObjectsFont) {
  TestBox* box = AddBox(0, 0, 100, 100);
  HFONT* own = box->m_pFont;
  char noFace[] = "", pen[] = "0000FF,2,0", brush[] = "FF0000,0,0";
  // Only the font is turned down. The pen and brush from the same call still take effect, and the
  // pen's hex colour 0000FF arrives as 0xFF.
  box->SetGDIObjects(noFace, pen, brush);
  EXPECT_EQ(box->m_pFont, own);
  EXPECT_EQ(box->m_hPen, GetGDIPen(0xFF, 2, 0));
  // A face with a brace is written with a parenthesis and reads back so.
  char braced[] = "Ar{ial,12,0,0,0,0";
  box->SetGDIObjects(braced, pen, brush);
  const std::string text = Text(box);
  EXPECT_NE(text.find("Font: {Ar(ial,12,0,0,0,0} Pen"), std::string::npos);
  auto* copy = new TestBox(list);
  EXPECT_FALSE(Refused(copy, text, 0));
  // The parenthesis is now part of the face name, so a second writing changes nothing more.
  EXPECT_EQ(Text(copy), text);
  delete copy;
}

// Runs the same lookups twice, first without the index and then with it, since both ways must give
// the same answers.
TEST_F(RecordTest, ObjectsAreFoundByIdentityWithOrWithoutTheIndex) {
  TestBox* first = AddBox(0, 0, 100, 100);
  TestBox* twin = AddBox(0, 0, 100, 100);
  TestBox* other = AddBox(0, 0, 100, 100);
  // Two objects now share the identity 1:0. The one added first has to be found, so an index must
  // not let a later object replace an earlier one.
  twin->SetObjectID(first->GetObjectID());
  other->SetObjectOrder(2);
  for (int indexed = 0; indexed < 2; ++indexed) {
    if (indexed) list->BeginIdentityIndex();
    EXPECT_EQ(list->FindObjectByIdentity(first->GetObjectID(), 0), first) << indexed;
    EXPECT_EQ(list->FindObjectByIdentity(other->GetObjectID(), 2), other) << indexed;
    // The identifier alone is not enough: this object has order 2 and is not found under order 0.
    EXPECT_EQ(list->FindObjectByIdentity(other->GetObjectID(), 0), nullptr) << indexed;
    list->EndIdentityIndex();
  }
}

// Mode 1 takes the link's own data, such as its identifier, and leaves the ends and break points
// unset. Mode 2 reads the same text again and attaches the ends, which by then must be in the
// list. This lets a record name an object that is read after it.
TEST_F(RecordTest, LinksResolveInTheSecondPass) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(400, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  link->m_nBreakPoints = 2;
  link->BreakPoint(1) = POINT{200, 300};
  link->BreakPoint(2) = POINT{300, 300};
  TestLabel* label = AddLabel(link, 230, 280, 40, 20);
  label->SetSelPos(&context, POINT{}, 3);
  // Both texts are taken before the copies exist. Identifiers follow the order of creation: the
  // boxes are 1 and 2 and the link is 3.
  const std::string linkText = Text(link), labelText = Text(label);
  EXPECT_NE(linkText.find("First Linked: {1,0} Second Linked: {2,0} Attached: {0,0}"), std::string::npos);
  EXPECT_NE(linkText.find("Selection points: {2,200,300,300,300}"), std::string::npos);
  EXPECT_NE(labelText.find("Attached: {3,0}"), std::string::npos);

  auto* copy = new TestLink(list);
  EXPECT_FALSE(Refused(copy, linkText, 1));
  EXPECT_EQ(copy->GetObjectID(), link->GetObjectID());
  EXPECT_EQ(copy->m_pFirstObject, nullptr);
  EXPECT_EQ(copy->m_nBreakPoints, 0);
  EXPECT_FALSE(Refused(copy, linkText, 2));
  EXPECT_EQ(copy->m_pFirstObject, a);
  EXPECT_EQ(copy->m_pSecondObject, b);
  EXPECT_EQ(copy->m_nBreakPoints, 2);
  EXPECT_EQ(copy->BreakPoint(2), (POINT{300, 300}));
  copy->AddToGraphList();

  auto* labelCopy = new TestLabel(list);
  EXPECT_FALSE(Refused(labelCopy, labelText, 0));
  // The copied link is in the list too and also has the identity 3:0. The label goes to the
  // original, because the first object with an identity wins.
  EXPECT_EQ(labelCopy->m_pOwner, link);
  EXPECT_EQ(labelCopy->m_AttachPos.m_pLinkedObject, link);
  // The anchor is compared by the point it yields on the link, so segment, position and offset
  // have to work together.
  EXPECT_EQ(labelCopy->m_AttachPos.GetPosition(), label->m_AttachPos.GetPosition());
  labelCopy->AddToGraphList();
}

TEST_F(RecordTest, AnchorTextsStayWithinTheirRanges) {
  CDefPos anchor;
  // The fields are segment, position, offset and side flags. 99999999999 does not fit in 32 bits
  // and must end at the upper limit of 1000 instead of wrapping around, and -5000 stops at -1200.
  char huge[] = "3,99999999999,-5000,1";
  anchor.SetDefString(huge);
  EXPECT_EQ(anchor.m_nSegment, 3);
  EXPECT_EQ(anchor.m_nPosition, 1000);
  EXPECT_EQ(anchor.m_nOffset, -1200);
  EXPECT_EQ(anchor.m_nSideFlags, 1u);
}

TEST_F(RecordTest, SquareLinkWithCornersRoundTrips) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(400, 300, 100, 100);
  TestSquareLink* link = AddSquareLink(a, b);
  // The press turns the straight link into one with two corners at x 250: level with the middle of
  // the first box at y 50, then level with the second at y 350.
  link->SetSelPos(&context, POINT{250, 200}, 1);
  ASSERT_EQ(link->m_nBreakPoints, 2);
  const std::string text = Text(link);
  EXPECT_NE(text.find("Selection points: {2,250,50,250,350}"), std::string::npos);
  auto* copy = Add(new TestSquareLink(list));
  EXPECT_FALSE(Refused(copy, text, 0));
  EXPECT_EQ(copy->m_nBreakPoints, 2);
  EXPECT_EQ(copy->GetFirstPoint(), link->GetFirstPoint());
  EXPECT_EQ(copy->GetSecondPoint(), link->GetSecondPoint());
  copy->SetObjectID(link->GetObjectID());
  EXPECT_EQ(Text(copy), text);
}

TEST_F(RecordTest, LinkEndOnALinkKeepsItsAnchor) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(400, 0, 100, 100);
  TestBox* c = AddBox(200, 300, 100, 100);
  TestLink* ab = AddLink(a, b);
  // AddLink takes the first end from this start position, so the new link begins at a spot on the
  // other link. Its second end is on a box and therefore writes an empty anchor.
  list->m_LinkStartPos.Init(nullptr, ab, 1, 0, 0);
  list->m_LinkStartPos.SetPosition(POINT{300, 50});
  TestLink* onLink = AddLink(ab, c);
  const std::string text = Text(onLink);
  char anchor[kDefStringSize];
  onLink->m_FirstPos.GetDefString(anchor);
  EXPECT_NE(text.find(std::string("First DefPos: {") + anchor + "} Second DefPos: {}"), std::string::npos);
  // The start position is cleared so that the copy can get its anchor only from the record.
  list->m_LinkStartPos = CDefPos();
  auto* copy = Add(new TestLink(list));
  EXPECT_FALSE(Refused(copy, text, 0));
  EXPECT_EQ(copy->m_FirstPos.m_pLinkedObject, ab);
  EXPECT_EQ(copy->GetFirstPoint(), onLink->GetFirstPoint());
}

TEST_F(RecordTest, MalformedRecordsAreRefused) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(400, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  const std::string box = Text(a), linkText = Text(link);
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    // If the searched text is missing, find gives npos and replace throws std::out_of_range. A
    // case that no longer matches the record format thus fails loudly instead of testing an
    // unchanged record.
    return text.replace(text.find(from), from.size(), to);
  };
  // Each case spoils one thing and names the mode that has to notice it: mode 1 for the object's
  // own fields, mode 2 for ends and break points, mode 0 for either. The truncated record stops
  // after 60 characters, just before the closing brace of the size.
  const struct {
    const char* name;
    std::string text;
    bool isLink;
    int mode;
  } cases[] = {
      {"version 1, mode 0", replaced(box, "Ver: {0}", "Ver: {1}"), false, 0},
      {"version 1, mode 1", replaced(box, "Ver: {0}", "Ver: {1}"), false, 1},
      {"version 1, mode 2", replaced(box, "Ver: {0}", "Ver: {1}"), false, 2},
      {"mode 3", box, false, 3},
      {"position without comma", replaced(box, "Pos: {0,0}", "Pos: {0}"), false, 1},
      {"size without comma", replaced(box, "Size: {100,100}", "Size: {100}"), false, 0},
      {"options without comma", replaced(box, "Rounded: {0,0}", "Rounded: {0}"), false, 1},
      {"unknown linked object, mode 2", replaced(linkText, "Second Linked: {2,0}", "Second Linked: {9,0}"),
       true, 2},
      {"unknown linked object, mode 0", replaced(linkText, "Second Linked: {2,0}", "Second Linked: {9,0}"),
       true, 0},
      {"linked object without comma", replaced(linkText, "First Linked: {1,0}", "First Linked: {1}"), true,
       2},
      {"17 break points", replaced(linkText, "Selection points: {0}", "Selection points: {17}"), true, 2},
      {"negative break points", replaced(linkText, "Selection points: {0}", "Selection points: {-1}"), true,
       0},
      {"truncated", box.substr(0, 60), false, 0},
  };
  for (const auto& c : cases) {
    CBaseGraph* object = c.isLink ? static_cast<CBaseGraph*>(new TestLink(list)) : new TestBox(list);
    EXPECT_TRUE(Refused(object, c.text, c.mode)) << c.name;
    // A reading can be refused after part of the record was taken in. Boxes keep pointers to their
    // links, so the object is detached before it is deleted.
    object->DetachObject();
    delete object;
  }
  // Coordinates outside the diagram and links that would depend on themselves.
  const std::string label = [&] {
    TestLabel* on = AddLabel(link, 200, 40, 40, 20);
    return Text(on);
  }();
  // These values are well formed but not allowed, so the reader has to check ranges and
  // dependencies as well as syntax.
  const struct {
    const char* name;
    std::string text;
    bool isLink;
  } more[] = {
      {"position beyond the diagram", replaced(box, "Pos: {0,0}", "Pos: {0,30001}"), false},
      {"huge position", replaced(box, "Pos: {0,0}", "Pos: {-99999999999,0}"), false},
      {"negative size", replaced(box, "Size: {100,100}", "Size: {-1,100}"), false},
      {"break point beyond the diagram",
       replaced(linkText, "Selection points: {0}", "Selection points: {1,5,-40000}"), true},
      {"link ending on itself",
       replaced(replaced(linkText, "First Linked: {1,0}", "First Linked: {30,0}"), "Id: {3:0}", "Id: {30:0}"),
       true},
  };
  for (const auto& c : more) {
    CBaseGraph* object = c.isLink ? static_cast<CBaseGraph*>(new TestLink(list)) : new TestBox(list);
    CString record(c.text.c_str());
    // The first pass gives the link its identifier and the list makes it findable. Only then does
    // the end 30:0 lead to the link itself; otherwise the record would be refused merely for
    // naming an unknown object.
    if (c.isLink) {
      object->SetSerializedString(record, 1);
      object->AddToGraphList();
    }
    EXPECT_TRUE(Refused(object, c.text, c.isLink ? 2 : 0)) << c.name;
    object->RemoveFromGraphList(nullptr);
    object->DetachObject();
    delete object;
  }
  // A link ending on a label that sits on that link.
  auto* loop = Add(new TestLink(list));
  loop->AttachToTwoObjects(a, b);
  TestLabel* onLoop = AddLabel(loop, 200, 40, 40, 20);
  // The label gets its place from the link, and the link's end would get its place from the label,
  // so neither could be computed. The identifier depends on how many objects were made before,
  // hence it is inserted at run time.
  const std::string loopText = replaced(linkText, "Second Linked: {2,0}",
                                        "Second Linked: {" + std::to_string(onLoop->GetObjectID()) + ",0}");
  EXPECT_TRUE(Refused(loop, loopText, 2));
  (void)label;

  // Mode 1 does not read the links; an identifier without order reads order 0.
  auto* object = new TestLink(list);
  // The end 9:0 is the unknown object that modes 0 and 2 refuse above; here it passes unnoticed.
  EXPECT_FALSE(Refused(
      object,
      replaced(replaced(linkText, "Second Linked: {2,0}", "Second Linked: {9,0}"), "Id: {3:0}", "Id: {7}"),
      1));
  EXPECT_EQ(object->GetObjectID(), 7u);
  EXPECT_EQ(object->GetObjectOrder(), 0u);
  delete object;
}

}  // namespace
}  // namespace diagkit_test
