// The document: its hooks' defaults, the document list and the model file.
#include <diagkit/base_doc.h>
#include <diagkit/text_objects.h>
#include <mfc/file.h>

#include <cstring>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "model_document.h"

namespace diagkit_test {
namespace {

// The model document; `refuse` makes creation report failure, `skip` makes
// it report success without an object.
class TestDoc : public ModelDocument {
 public:
  // Neither flag's branch reaches the model document, so no object is made in either case; they
  // differ only in the result the loader sees. With both flags set, `refuse` wins.
  int CreateObjectProc(CGraphContext* context, RECT* rect, unsigned type, char* info, int again,
                       CBaseGraph* first, CBaseGraph* second, int select) override {
    if (refuse) return 0;
    if (skip) return 1;
    return ModelDocument::CreateObjectProc(context, rect, type, info, again, first, second, select);
  }
  bool refuse = false;
  bool skip = false;
};

std::string Saved(CGrBaseDoc& doc) { return SaveModel(doc); }

// Loading gives no result here: the tests tell failure by the counted messages and by what the
// diagram holds afterwards.
void Load(CGrBaseDoc& doc, const std::string& text) { LoadModel(doc, text); }

// Stands in for the message box, so no test waits for a user. Only the bad-model message is
// counted, through the pointer given when the hook was set; other messages are answered with IDOK
// too but leave the count alone.
int CountBoxes(void* count, HWND, LPCSTR text, LPCSTR, UINT) {
  if (std::string(text) == kBadModelMessage) ++*static_cast<int*>(count);
  return IDOK;
}

class DocumentTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    // The hook writes into this fixture's counter, so it must be taken out again before the
    // fixture goes; the former hook is kept for that.
    old = win::SetMessageBoxHook(&CountBoxes, &boxes);
  }
  void TearDown() override {
    win::SetMessageBoxHook(old, nullptr);
    DiagramTest::TearDown();
  }
  // A document holding a box, a text, a link between them, a label on the link and a static on the box.
  void Fill(TestDoc& doc) {
    // The order of adding matters to the tests: the box gets identity 1 and the text 2, which the
    // link's record names as its ends, and the link is third in the object list.
    CGraphList& g = doc.m_GraphList;
    auto* box = new CSimpleRect(&g, nullptr);
    box->AddToGraphList();
    box->SetPosition(POINT{0, 0});
    box->SetSize(POINT{300, 200});
    auto* text = new CSimpleText(&g, const_cast<char*>("hello\rworld"));
    text->AddToGraphList();
    text->SetPosition(POINT{800, 0});
    text->SetSize(POINT{500, 200});
    auto* link = new TestLink(&g);
    link->AddToGraphList();
    link->AttachToTwoObjects(box, text);
    auto* label = new CAttachedText(&g, const_cast<char*>("on the link"));
    label->AddToGraphList();
    label->SetSize(POINT{300, 100});
    label->AttachToOneObject(link);
    // The link runs between the box's right side at 300 and the text's left side at 800. The
    // label's centre, (550, 100), is midway, and the call with 3 then anchors it there.
    label->SetPosition(POINT{400, 50});
    label->SetSelPos(nullptr, POINT{}, 3);
    auto* stat = new CAttachedStatic(&g, const_cast<char*>("S"));
    stat->AddToGraphList();
    stat->SetSize(POINT{60, 60});
    // The static's left edge lies on the box's right side, 300, so it touches its owner.
    stat->SetPosition(POINT{300, 50});
    stat->AttachToOneObject(box);
  }
  int boxes = 0;
  win::MessageBoxHook old = nullptr;
};

TEST_F(DocumentTest, HookDefaults) {
  CGrBaseApp app("Diagrams");
  {
    // The inner scope ends the document before the application, so the last check can see that its
    // destructor took it off the document list.
    CGrBaseDoc doc;
    EXPECT_EQ(doc.m_nViews, 0);
    EXPECT_EQ(doc.m_GraphList.m_pDocument, &doc);
    EXPECT_EQ(app.m_DocumentList.GetCount(), 1);
    EXPECT_EQ(app.m_DocumentList.GetHead(), &doc);
    EXPECT_EQ(doc.CreateObjectProc(nullptr, nullptr, 1002, nullptr, 0, nullptr, nullptr, 0), 0);
    TestBox* box = AddBox(0, 0, 10, 10);
    TestLink* link = AddLink(box, box);
    EXPECT_EQ(doc.AcceptThisObject(box, nullptr), 1);
    EXPECT_EQ(doc.AcceptThisObject(link, box), 0);
    EXPECT_EQ(doc.GetGraphDocType(), 0u);
    // The buffer starts with text so that an empty result proves the hook wrote to it.
    char ident[8] = "x";
    EXPECT_EQ(doc.GetClipboardIdent(&context, ident), 1);
    EXPECT_STREQ(ident, "");
    // Both start at 5, so a value the hook left alone would show in the sum.
    int first = 5, second = 5;
    EXPECT_EQ(doc.AcceptPaste(&context, nullptr, nullptr, &first, &second), 1);
    EXPECT_EQ(first + second, 0);
    // A document made through the runtime class enters the list by its constructor and leaves it
    // when deleted, just like one made directly.
    CObject* made = CGrBaseDoc::classCGrBaseDoc.CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(app.m_DocumentList.GetCount(), 2);
    delete made;
    EXPECT_EQ(app.m_DocumentList.GetCount(), 1);
  }
  EXPECT_TRUE(app.m_DocumentList.IsEmpty());
}

TEST_F(DocumentTest, EmptyDiagramSavesTheEndBlockOnly) {
  TestDoc doc;
  // The end block is 7 characters long; other tests cut exactly that many off a saved model to
  // remove it.
  EXPECT_EQ(Saved(doc), "{END}\r\n");
  Load(doc, "{END}\r\n");
  EXPECT_TRUE(doc.m_GraphList.m_ObjectList.IsEmpty());
  EXPECT_EQ(boxes, 0);
}

TEST_F(DocumentTest, ModelRoundTrips) {
  TestDoc doc;
  Fill(doc);
  const std::string saved = Saved(doc);
  EXPECT_EQ(saved.substr(0, 4), "{\r\n\t");
  EXPECT_EQ(saved.substr(saved.size() - 7), "{END}\r\n");
  TestDoc loaded;
  Load(loaded, saved);
  EXPECT_EQ(boxes, 0);
  ASSERT_EQ(loaded.m_GraphList.m_ObjectList.GetCount(), 5);
  // Saving the loaded diagram must give the same bytes, which compares all saved fields at once,
  // identities included.
  EXPECT_EQ(Saved(loaded), saved);
  auto* link = static_cast<CBaseGraph*>(
      loaded.m_GraphList.m_ObjectList.GetAt(loaded.m_GraphList.m_ObjectList.FindIndex(2)));
  // The link's end must be the loaded box, found again by its identity.
  EXPECT_EQ(link->m_pFirstObject, loaded.m_GraphList.m_ObjectList.GetHead());
  // The five objects hold identities 1 to 5, so the next new one must get 6 to avoid a duplicate.
  EXPECT_EQ(loaded.m_GraphList.m_nNextObjectID, 6u);
  // Every record split over the 2048-byte reads of a long model is joined.
  TestDoc big;
  for (int i = 0; i < 40; ++i) {
    auto* text =
        new CSimpleText(&big.m_GraphList, const_cast<char*>("some text that takes room in the record"));
    text->AddToGraphList();
  }
  const std::string bigText = Saved(big);
  // More than 6144 characters means at least three read borders, and so several chances for one to
  // fall inside a record.
  EXPECT_GT(bigText.size(), 3 * 2048u);
  TestDoc bigLoaded;
  Load(bigLoaded, bigText);
  EXPECT_EQ(Saved(bigLoaded), bigText);
}

TEST_F(DocumentTest, BadModelsLeaveTheDocumentAsItWas) {
  TestDoc source;
  Fill(source);
  const std::string saved = Saved(source);
  const std::string unknownEnd = [&] {
    std::string text = saved;
    // The replaced field is 20 characters long. Were it not found, replace would throw and fail
    // the test instead of trying an undamaged model.
    const size_t at = text.find("Second Linked: {2,0}");
    return text.replace(at, 20, "Second Linked: {9,0}");
  }();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no end block", saved.substr(0, saved.size() - 7)},
      {"cut in a record", saved.substr(0, saved.size() / 2)},
      {"second end not in the file", unknownEnd},
      {"unknown type", "{\r\n\tVer: {0} Type: {77} Id: {1:0}\r\n}\r\n{END}\r\n"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    TestDoc doc;
    // Taken before loading, because a failed load must also leave the numbering as it was, not
    // only the object list.
    const uint32_t next = doc.m_GraphList.m_nNextObjectID;
    boxes = 0;
    Load(doc, c.text);
    // One message exactly: a failure must be reported, and not once per bad record.
    EXPECT_EQ(boxes, 1) << c.name;
    EXPECT_TRUE(doc.m_GraphList.m_ObjectList.IsEmpty()) << c.name;
    EXPECT_EQ(doc.m_GraphList.m_nNextObjectID, next) << c.name;
  }
  // Creation that reports failure, or success without an object, fails the load.
  for (int variant = 0; variant < 2; ++variant) {
    // The text is a good model here, so only the document's answer can make the load fail. The
    // second variant shows that a reported success is not enough without an object.
    TestDoc doc;
    doc.refuse = variant == 0;
    doc.skip = variant == 1;
    boxes = 0;
    Load(doc, saved);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(doc.m_GraphList.m_ObjectList.IsEmpty());
  }
  // A diagram that holds objects is refused and keeps them.
  TestDoc full;
  Fill(full);
  boxes = 0;
  // The model itself is good; the load is refused only because the diagram is not empty.
  Load(full, saved);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(full.m_GraphList.m_ObjectList.GetCount(), 5);
}

TEST_F(DocumentTest, DamagedModelsShowTheMessageAndLoadNothing) {
  TestDoc source;
  Fill(source);
  const std::string saved = Saved(source);
  std::vector<std::string> damaged;
  // Cut after every line before the end block.
  const size_t end = saved.size() - 7;
  // Each cut keeps whole lines, from the opening brace alone up to every record complete with just
  // the end block gone, which is why a cut at `end` itself is included.
  for (size_t at = saved.find("\r\n"); at != std::string::npos && at + 2 <= end;
       at = saved.find("\r\n", at + 2))
    damaged.push_back(saved.substr(0, at + 2));
  // Fields garbled.
  for (const char* from :
       {"Pos: {0,0}", "Size: {300,200}", "Ver: {0}", "Rounded: {0,0}", "First Linked: {1,0}"}) {
    std::string text = saved;
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // The field's content becomes "x".
    const std::string field = from;
    // Only the content between the braces changes: "Pos: {0,0}" becomes "Pos: {x}", so the record
    // keeps its form but the value cannot be read as numbers.
    text.replace(at, field.size(), field.substr(0, field.find('{') + 1) + "x}");
    damaged.push_back(text);
  }
  for (const std::string& text : damaged) {
    TestDoc doc;
    boxes = 0;
    Load(doc, text);
    EXPECT_EQ(boxes, 1) << text.size();
    EXPECT_TRUE(doc.m_GraphList.m_ObjectList.IsEmpty()) << text.size();
  }
}

TEST_F(DocumentTest, TextBetweenBlocksIsSkipped) {
  TestDoc source;
  auto* box = new CSimpleRect(&source.m_GraphList, nullptr);
  box->AddToGraphList();
  std::string saved = Saved(source);
  // The stray line stands before the first opening brace; it must neither count as damage nor cost
  // the record after it.
  saved.insert(0, "stray text\r\n");
  TestDoc doc;
  Load(doc, saved);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(doc.m_GraphList.m_ObjectList.GetCount(), 1);
}

}  // namespace
}  // namespace diagkit_test
