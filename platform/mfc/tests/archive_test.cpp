// CArchive over CMemFile: round trips, string length prefixes, the end of
// the file and the wrong direction.
#include <gtest/gtest.h>
#include <mfc/archive.h>

#include <string>

namespace {

// Checks archive storing and loading against an in-memory file, both by round trip and by the
// exact bytes that Bytes reads back. Storing archives mostly live in an inner block, because their
// buffered data must reach the file before it is rewound and read.
std::string Bytes(CMemFile& f) {
  std::string out(f.GetLength(), '\0');
  f.SeekToBegin();
  f.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

TEST(CArchive, RoundTripsNumbersAndStrings) {
  CMemFile file;
  // Both strings exceed the 128-byte buffer, and 70000 also exceeds what a 16-bit length can hold.
  const CString long_text(CString('x', 300)), huge_text(CString('y', 70000));
  {
    CArchive ar(&file, CArchive::store, 128);
    ar << static_cast<BYTE>(7) << static_cast<WORD>(0xBEEF) << static_cast<LONG>(-3) << 2.5;
    ar << CString("abc") << long_text << huge_text << CString();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 128);
  BYTE b;
  WORD w;
  LONG l;
  double d;
  // The old content of s4 shows that loading an empty string really replaces it.
  CString s1, s2, s3, s4("junk");
  ar >> b >> w >> l >> d >> s1 >> s2 >> s3 >> s4;
  EXPECT_EQ(b, 7);
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_EQ(l, -3);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(s1, "abc");
  EXPECT_EQ(s2, long_text);
  EXPECT_EQ(s3, huge_text);
  EXPECT_TRUE(s4.IsEmpty());
}

// Lengths below 255 take one byte. From 255 on, FF is followed by a 16-bit length, low byte first:
// FF, FF 00. From 65535 on, FF FF FF is followed by a 32-bit length. The explicit sizes keep the
// zero bytes in the expected strings.
TEST(CArchive, StringLengthsUseTheShortestPrefix) {
  struct Case {
    int length;
    std::string prefix;
  } cases[] = {
      {3, std::string("\x03", 1)},
      {254, std::string("\xFE", 1)},
      {255, std::string("\xFF\xFF\x00", 3)},
      {65535, std::string("\xFF\xFF\xFF\xFF\xFF\x00\x00", 7)},
  };
  for (const Case& c : cases) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar << CString('a', c.length);
    }
    const std::string bytes = Bytes(file);
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
  }
}

TEST(CArchive, ReadingPastTheEndThrowsEndOfFile) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<WORD>(1) << CString('z', 40);
  }
  // The file shrinks from 2 + 1 + 40 = 43 bytes to 42, so the prefix promises 40 characters and 39
  // remain.
  file.SetLength(file.GetLength() - 1);  // the string's last byte is gone
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  WORD w;
  ar >> w;
  int cause = -1;
  CString s;
  TRY { ar >> s; }
  CATCH(CArchiveException, e) { cause = e->m_cause; }
  END_CATCH
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  char rest[8];
  EXPECT_EQ(ar.Read(rest, sizeof rest), 0u);  // Read itself only reports the count
}

TEST(CArchive, RefusesTheWrongDirection) {
  CMemFile file;
  CArchive loading(&file, CArchive::load);
  int cause = -1;
  TRY { loading << static_cast<BYTE>(1); }
  CATCH(CArchiveException, e) { cause = e->m_cause; }
  END_CATCH
  EXPECT_EQ(cause, CArchiveException::readOnly);
  CArchive storing(&file, CArchive::store);
  BYTE b;
  TRY { storing >> b; }
  CATCH(CArchiveException, e) { cause = e->m_cause; }
  END_CATCH
  EXPECT_EQ(cause, CArchiveException::writeOnly);
}

TEST(CArchive, ReadsLinesWithEachLineEnd) {
  CMemFile file;
  const char text[] = "one\r\ntwo\nthree\rfour";
  // The terminator is left out, so "four" ends with the file and must still count as a line.
  file.Write(text, sizeof text - 1);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, 128);
  CString line;
  std::string got;
  while (ar.ReadString(line)) got += std::string(line) + "|";
  EXPECT_EQ(got, "one|two|three|four|");
}

}  // namespace
