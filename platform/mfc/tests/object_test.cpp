// Run-time classes, dynamic creation and the exception macros.
#include <gtest/gtest.h>
#include <mfc/exceptions.h>
#include <mfc/geometry.h>
#include <mfc/object.h>

#include <cerrno>
#include <cstring>

namespace {

// Checks run-time class records, the ownership rules of the exception macros, the mapping of file
// errors and the arithmetic of points and rectangles. Two small classes form a chain from CBox
// through CShape to CObject, and the test asks it for names, bases and new objects. The macro
// tests copy what they need into local variables inside the block, because an exception that
// deletes itself is gone after it.
class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CBox : public CShape {
  DECLARE_DYNCREATE(CBox)
 public:
  // The value 4 in an object made through the class record shows that its constructor ran.
  int sides = 4;
};
IMPLEMENT_DYNCREATE(CBox, CShape)

TEST(CRuntimeClass, KnowsNamesBasesAndCreation) {
  CBox box;
  EXPECT_STREQ(box.GetRuntimeClass()->m_lpszClassName, "CBox");
  EXPECT_TRUE(box.IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(box.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(box.IsKindOf(RUNTIME_CLASS(CFileException)));
  EXPECT_EQ(RUNTIME_CLASS(CBox)->m_nObjectSize, static_cast<int>(sizeof(CBox)));
  EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);  // not creatable
  CObject* made = RUNTIME_CLASS(CBox)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CBox)));
  EXPECT_EQ(static_cast<CBox*>(made)->sides, 4);
  // CreateObject hands over an object that the caller has to delete.
  delete made;
}

// The leak checker of the sanitizer build shows whether caught exceptions
// are deleted once, as each case below expects.
TEST(CatchMacros, DeleteTheCaughtExceptionAtTheEndOfTheBlock) {
  int cause = -1;
  TRY { AfxThrowFileException(CFileException::sharingViolation, 32, "a.txt"); }
  CATCH(CFileException, e) {
    cause = e->m_cause;
    EXPECT_EQ(e->m_lOsError, 32);
    EXPECT_EQ(e->m_strFileName, "a.txt");
  }
  END_CATCH
  EXPECT_EQ(cause, CFileException::sharingViolation);
}

TEST(CatchMacros, AnExplicitDeleteInsideTheBlockIsNotADoubleDelete) {
  bool caught = false;
  TRY { AfxThrowNotSupportedException(); }
  CATCH_ALL(e) {
    caught = e->IsKindOf(RUNTIME_CLASS(CNotSupportedException));
    // After this call e is no longer usable, so the class check above has to come first.
    e->Delete();
  }
  END_CATCH_ALL
  EXPECT_TRUE(caught);
}

TEST(CatchMacros, ThrowLastKeepsTheExceptionForTheOuterBlock) {
  int cause = -1;
  TRY{TRY{AfxThrowArchiveException(CArchiveException::endOfFile);
}
CATCH(CArchiveException, e) { THROW_LAST(); }
END_CATCH
}  // namespace
// Belongs to the outer TRY, whose brace closes just above; the namespace itself stays open until
// the end of the file.
CATCH(CArchiveException, e) { cause = e->m_cause; }
END_CATCH
EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(CatchMacros, AndCatchPicksTheMatchingClassAndMemoryExceptionsAreStatic) {
  const char* which = "";
  TRY { AfxThrowMemoryException(); }
  CATCH(CFileException, e) { which = "file"; }
  // The file handler is passed over because the class does not match. The static exception has
  // m_bAutoDelete off, so "memory" is chosen.
  AND_CATCH(CMemoryException, e) { which = e->m_bAutoDelete ? "deleted" : "memory"; }
  END_CATCH
  EXPECT_STREQ(which, "memory");
}

TEST(CFileException, MapsOsErrorsAndErrno) {
  EXPECT_EQ(CFileException::OsErrorToException(2), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::OsErrorToException(32), CFileException::sharingViolation);
  // A code without a mapping of its own falls back to the generic cause.
  EXPECT_EQ(CFileException::OsErrorToException(12345), CFileException::generic);
  EXPECT_EQ(CFileException::ErrnoToException(ENOENT), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);
  char text[16];
  CFileException e(CFileException::diskFull);
  EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
  EXPECT_EQ(std::strlen(text), sizeof text - 1);  // cut to the buffer
}

TEST(CRect, IntersectUnionAndNormalize) {
  CRect a(0, 0, 10, 10), b(5, 5, 20, 20), r;
  EXPECT_TRUE(r.IntersectRect(&a, &b));
  EXPECT_EQ(r, CRect(5, 5, 10, 10));
  // Right and bottom edges are exclusive. The first rectangle ends at x = 10 where the other
  // begins, so the overlap has no width and the result is set to null.
  EXPECT_FALSE(r.IntersectRect(&a, CRect(10, 0, 20, 10)));  // touching only
  EXPECT_TRUE(r.IsRectNull());
  EXPECT_TRUE(r.UnionRect(&a, CRect(3, 3, 3, 9)));  // an empty part is ignored
  EXPECT_EQ(r, a);
  CRect n(10, 8, 2, 1);
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(2, 1, 10, 8));
  EXPECT_TRUE(n.PtInRect(CPoint(2, 1)));
  EXPECT_FALSE(n.PtInRect(CPoint(10, 1)));
  // (2 + 10) / 2 is 6, and (1 + 8) / 2 is 4.5, cut to 4.
  EXPECT_EQ(n.CenterPoint(), CPoint(6, 4));
  // Every side moves outwards: left 2 - 1, top 1 - 2, right 10 + 1, bottom 8 + 2.
  n.InflateRect(1, 2);
  EXPECT_EQ(n, CRect(1, -1, 11, 10));
  EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
  // The low word is x, 3; the high word 0xFFFE is read as a signed 16-bit y, -2.
  EXPECT_EQ(CPoint(static_cast<DWORD>(0xFFFE0003)), CPoint(3, -2));
}

}  // namespace
