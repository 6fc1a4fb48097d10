// Version information read from a small PE file that the test writes.
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_directory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first and grows the buffer as needed, so passing the current size as the
// position appends.
void Put16(Bytes& out, size_t at, uint32_t v) {
  if (out.size() < at + 2) out.resize(at + 2);
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& out, size_t at, uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}
// Rounds the size up to a multiple of four with zero bytes: 41 becomes 44, and 44 stays.
void Pad4(Bytes& out) { out.resize((out.size() + 3) & ~size_t{3}); }

// One node of a version resource: key, value (text or bytes), children.
Bytes Node(const std::string& key, const Bytes& value, bool text, const std::vector<Bytes>& children,
           size_t valueLength) {
  // The first six bytes are three 16-bit fields for total length, value length and type; they are
  // filled in last, when the size is known.
  Bytes node(6, 0);
  for (char c : key) Put16(node, node.size(), static_cast<uint8_t>(c));
  Put16(node, node.size(), 0);
  Pad4(node);
  node.insert(node.end(), value.begin(), value.end());
  for (const Bytes& child : children) {
    // Padding goes before each child and none follows the last, so a node's length covers its
    // children but no trailing fill. Children start at multiples of four, which keeps their own
    // inner alignment valid in the parent.
    Pad4(node);
    node.insert(node.end(), child.begin(), child.end());
  }
  Put16(node, 0, static_cast<uint32_t>(node.size()));
  // The caller supplies this length because its unit differs: characters for text, bytes for
  // binary values.
  Put16(node, 2, static_cast<uint32_t>(valueLength));
  Put16(node, 4, text ? 1 : 0);
  return node;
}

Bytes TextNode(const std::string& key, const std::string& value) {
  Bytes utf16;
  for (char c : value) Put16(utf16, utf16.size(), static_cast<uint8_t>(c));
  Put16(utf16, utf16.size(), 0);
  // The length counts characters including the zero, so Net library gives 12 although it takes 24
  // bytes.
  return Node(key, utf16, true, {}, value.size() + 1);
}

Bytes VersionResource(const std::string& company) {
  // The fixed block is thirteen 32-bit fields; those not set here stay zero. Each version field
  // packs two numbers, so 0x00060032 holds 6 in the high half and 0x32, or 50, in the low half.
  Bytes fixed(52, 0);
  Put32(fixed, 0, 0xFEEF04BD);
  Put32(fixed, 4, 0x00010000);
  Put32(fixed, 8, 0x00060032);   // file version 6.50
  Put32(fixed, 12, 0x00FC0000);  // .252.0
  Put32(fixed, 16, 0x00060032);  // product version 6.50
  Put32(fixed, 20, 0x00FC0003);  // .252.3
  // The key joins language and code page in hexadecimal: 0409 and 04E4, which is 1252. The
  // translation entry below carries the same pair as numbers.
  Bytes strings = Node("040904E4", {}, true,
                       {TextNode("CompanyName", company), TextNode("FileDescription", "Net library")}, 0);
  Bytes stringInfo = Node("StringFileInfo", {}, true, {strings}, 0);
  Bytes translation;
  Put16(translation, 0, 0x0409);
  Put16(translation, 2, 1252);
  Bytes varInfo = Node("VarFileInfo", {}, true, {Node("Translation", translation, false, {}, 4)}, 0);
  return Node("VS_VERSION_INFO", fixed, false, {stringInfo, varInfo}, 52);
}

// A PE32 (or PE32+) file with one ".rsrc" section whose resource tree holds
// `version` as type 16, name 1, language 0x409.
Bytes PeFile(const Bytes& version, bool plus = false) {
  // The section is loaded at 0x1000 but stored at 0x200 in the file, so a reader has to convert
  // between the two.
  constexpr uint32_t kSectionRva = 0x1000, kSectionFile = 0x200;
  Bytes rsrc;
  // Writes one directory of the tree: a 16-byte header and a single 8-byte entry. That makes 0x18
  // bytes, so the three levels start at 0x00, 0x18 and 0x30, and the data entry follows at 0x48.
  auto directory = [&](size_t at, uint32_t id, uint32_t target) {
    Put16(rsrc, at + 14, 1);  // one numbered entry
    Put32(rsrc, at + 16, id);
    Put32(rsrc, at + 20, target);
  };
  // The high bit of a target marks another directory, with the offset in the remaining bits:
  // 0x80000018 leads to 0x18. The third level's target lacks the bit and therefore leads to the
  // data entry.
  directory(0x00, 16, 0x80000018);
  directory(0x18, 1, 0x80000030);
  directory(0x30, 0x409, 0x48);
  // Unlike the targets above, this is an address in the loaded image and not an offset in the
  // section: 0x1058, which lies at 0x258 in the file.
  Put32(rsrc, 0x48, kSectionRva + 0x58);
  Put32(rsrc, 0x4C, static_cast<uint32_t>(version.size()));
  rsrc.resize(0x58);
  rsrc.insert(rsrc.end(), version.begin(), version.end());

  Bytes file(kSectionFile, 0);
  file[0] = 'M';
  file[1] = 'Z';
  // The field at 0x3C says where the PE signature starts. Four signature bytes and a 20-byte file
  // header from 0x40 on put the optional header at 0x58.
  Put32(file, 0x3C, 0x40);
  Put32(file, 0x40, 0x00004550);
  Put16(file, 0x44, 0x14C);  // i386
  Put16(file, 0x46, 1);      // one section
  // The wider form has 16 more bytes before its directories. Sixteen directories of 8 bytes take
  // 128, hence 96 + 128 = 224 and 112 + 128 = 240.
  const size_t optionalSize = plus ? 240 : 224, directories = plus ? 112 : 96;
  Put16(file, 0x54, static_cast<uint32_t>(optionalSize));
  const size_t optional = 0x58;
  Put16(file, optional, plus ? 0x20B : 0x10B);
  // The number of directories stands directly before the first of them.
  Put32(file, optional + directories - 4, 16);
  // Directory index 2 is the resource directory, and each entry holds an address and a size.
  Put32(file, optional + directories + 2 * 8, kSectionRva);
  Put32(file, optional + directories + 2 * 8 + 4, static_cast<uint32_t>(rsrc.size()));
  // The section header follows the optional header, at 0x138 or 0x148, and so ends well before the
  // section data at 0x200.
  const size_t section = optional + optionalSize;
  memcpy(&file[section], ".rsrc", 5);
  Put32(file, section + 8, static_cast<uint32_t>(rsrc.size()));
  Put32(file, section + 12, kSectionRva);
  Put32(file, section + 16, static_cast<uint32_t>(rsrc.size()));
  Put32(file, section + 20, kSectionFile);
  file.resize(kSectionFile);
  file.insert(file.end(), rsrc.begin(), rsrc.end());
  return file;
}

class VersionInfoTest : public ::testing::Test {
 protected:
  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  wintest::TempDirectory dir_;
};

TEST_F(VersionInfoTest, ValuesOfAPeFilesVersionResource) {
  const std::string path = WriteFile("dbmssocn.dll", PeFile(VersionResource("Microsoft Corporation")));
  // Starts with a value other than zero so that the check below proves the call set it.
  DWORD handle = 99;
  const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfo(path.c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 6);
  EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), 50);
  EXPECT_EQ(HIWORD(fixed->dwProductVersionLS), 252);
  EXPECT_EQ(LOWORD(fixed->dwProductVersionLS), 3);

  ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 1252);

  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\CompanyName", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "Microsoft Corporation");
  // The length counts the closing zero: 21 characters and one more. The text comes back in narrow
  // characters although the file stores 16-bit ones.
  EXPECT_EQ(length, 22u);
  // Each part of the path is matched without regard to case.
  ASSERT_TRUE(VerQueryValue(block.data(), "\\stringfileinfo\\040904e4\\FILEDESCRIPTION", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "Net library");
  // Asking again gives the same text.
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\CompanyName", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "Microsoft Corporation");

  // The first path names a language that is not in the block, the second a missing key under one
  // that is.
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040704E4\\CompanyName", &value, &length));
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\Missing", &value, &length));
}

TEST_F(VersionInfoTest, A64BitFileIsReadTheSameWay) {
  const std::string path = WriteFile("x64.dll", PeFile(VersionResource("Vendor Inc."), true));
  const DWORD size = GetFileVersionInfoSize(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfo(path.c_str(), 0, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\CompanyName", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "Vendor Inc.");
}

TEST_F(VersionInfoTest, FilesWithoutVersionInformation) {
  struct Case {
    const char* name;
    Bytes bytes;
    DWORD error;
  };
  Bytes elf = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes truncated = PeFile(VersionResource("Vendor"));
  // Keeps the headers and the first 16 bytes of the section, which is the root directory's header
  // without its entry. The file still counts as a PE file, so the error concerns the resource and
  // not the format.
  truncated.resize(0x210);
  Bytes noVersion = PeFile(VersionResource("Vendor"));
  // The root directory's single entry starts 16 bytes into the section, and its first field is the
  // type number.
  Put32(noVersion, 0x200 + 16, 3);  // the resource type becomes an icon
  const Case cases[] = {
      {"libsybdb.so", elf, ERROR_BAD_FORMAT},
      {"empty.dll", {}, ERROR_BAD_FORMAT},
      {"cut.dll", truncated, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"icon.dll", noVersion, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile(c.name, c.bytes);
    DWORD handle = 0;
    EXPECT_EQ(GetFileVersionInfoSize(path.c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(GetFileVersionInfoSize((dir_ / "absent.dll").c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(VersionInfoTest, TooSmallABlockIsRefusedAndLeftUntouched) {
  const std::string path = WriteFile("v.dll", PeFile(VersionResource("Vendor")));
  const DWORD size = GetFileVersionInfoSize(path.c_str(), nullptr);
  ASSERT_GT(size, 8u);
  std::vector<uint8_t> block(size, 0xAB);
  // One byte less than the reported size must already be refused, without a partial copy.
  EXPECT_FALSE(GetFileVersionInfo(path.c_str(), 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(block, std::vector<uint8_t>(size, 0xAB));
}

}  // namespace
