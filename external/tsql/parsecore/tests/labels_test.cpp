// The label and keyword lists: one name and one number each, and the label
// list and LABELS.md name the same labels.
#include <gtest/gtest.h>
#include <parsecore/keywords.h>
#include <parsecore/labels.h>
#include <parsecore/parsecore.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using parsecore::label::kAllLabels;

TEST(LabelListTest, EachLabelHasOneNameAndOneNumber) {
  std::set<uint32_t> numbers;
  std::set<std::string> names;
  for (const auto& entry : kAllLabels) {
    EXPECT_TRUE(numbers.insert(entry.number).second) << entry.number;
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_LT(entry.number, 65536u) << entry.name;
  }
  for (uint32_t label : parsecore::label::kInstructionLabels) EXPECT_EQ(numbers.count(label), 1u) << label;
}

// Every number of a table row or of the text of LABELS.md that names a
// label (four or five digits, and the pair 3 and the value 407) is in the
// list, and every label of the list is documented there.
TEST(LabelListTest, LabelsDocumentNamesTheSameLabels) {
  std::ifstream file(TSQL_LABELS_DOCUMENT);
  ASSERT_TRUE(file.good()) << TSQL_LABELS_DOCUMENT;
  std::stringstream text;
  text << file.rdbuf();
  std::string document = text.str();
  std::set<uint32_t> documented{3, 407};
  std::regex number(R"(\b(\d{4,5})\b)");
  for (std::sregex_iterator it(document.begin(), document.end(), number), end; it != end; ++it) {
    uint32_t value = static_cast<uint32_t>(std::stoul((*it)[1]));
    documented.insert(value);
  }
  // "2190 to 2196" names the DROP forms between them.
  for (uint32_t value = 2190; value <= 2196; ++value) documented.insert(value);
  std::set<uint32_t> listed;
  for (const auto& entry : kAllLabels) listed.insert(entry.number);
  for (uint32_t value : documented) EXPECT_EQ(listed.count(value), 1u) << value << " is documented, not listed";
  for (const auto& entry : kAllLabels)
    EXPECT_EQ(documented.count(entry.number), 1u) << entry.name << " " << entry.number << " is not documented";
}

TEST(KeywordListTest, EveryCodeHasItsText) {
  struct Known {
    uint32_t code;
    const char* text;
  } known[] = {{TSQL_KW_ADD, "ADD"},          {TSQL_KW_ELSE, "ELSE"},      {TSQL_KW_ROLLBACK, "ROLLBACK"},
               {TSQL_KW_UPDATE, "UPDATE"},    {TSQL_KW_WRITETEXT, "WRITETEXT"}};
  EXPECT_EQ(TSQL_KW_ELSE, 260);
  EXPECT_EQ(TSQL_KW_ROLLBACK, 370);
  EXPECT_EQ(TSQL_KW_UPDATE, 392);
  for (const Known& k : known) EXPECT_STREQ(ParsecoreDLL_Code_2_Keyword(k.code), k.text);
  std::set<std::string> texts;
  for (uint32_t code = TSQL_KW_ADD; code <= TSQL_KW_WRITETEXT; ++code) {
    const char* text = ParsecoreDLL_Code_2_Keyword(code);
    ASSERT_NE(text, nullptr) << code;
    EXPECT_TRUE(texts.insert(text).second) << text;
  }
  EXPECT_EQ(ParsecoreDLL_Code_2_Keyword(TSQL_KW_ADD - 1), nullptr);
  EXPECT_EQ(ParsecoreDLL_Code_2_Keyword(TSQL_KW_WRITETEXT + 1), nullptr);
}

}  // namespace
