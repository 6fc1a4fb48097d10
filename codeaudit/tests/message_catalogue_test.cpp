// The string table registered at load: every catalogue id, and the rules
// its texts follow.
#include <codeaudit/verification.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "../src/run_state.h"
#include "audit_fixture.h"

namespace {

// The catalogue is checked from the outside in: which ids exist, what shape the finding texts
// have, each text byte for byte, and finally how a text and its arguments become a record. The
// first three tests read the string table of the codeaudit module and need no run. The last one
// needs a run, because AddFormattedMessage appends to the findings buffer that the run has set up.
// An id added to or removed from the catalogue changes the expected range, the skipped ids and the
// full list together.
TEST(MessageCatalogue, HoldsIds904To1003Except982) {
  // The loop goes past both ends of the catalogue, so an unexpected id just outside 904 to 1003
  // fails as well.
  for (unsigned id = 900; id <= 1010; ++id) {
    char text[256];
    bool expected = id >= 904 && id <= 1003 && id != 982;
    // LoadString returns the number of characters copied and 0 for an id without a text, so the
    // comparison with 0 tells whether the id exists.
    EXPECT_EQ(LoadString(codeaudit::Module(), id, text, sizeof text) > 0, expected) << id;
  }
}

TEST(MessageCatalogue, FindingTextsEndWithLineBreakAndFitTheirLoadBuffer) {
  for (unsigned id = 904; id <= 1003; ++id) {
    // These ids are not findings: 982 has no text, 990 is a plain sentence, and 944 to 973 are
    // short titles. None of them ends with a line break, so the rules below do not apply to them.
    if (id == 982 || id == 990 || (id >= 944 && id <= 973)) continue;
    const char* text = win::FindString(codeaudit::Module(), id);
    // The assertion leaves the test at a missing text, which keeps strlen from reading through a
    // null pointer.
    ASSERT_NE(text, nullptr) << id;
    size_t length = std::strlen(text);
    // The strict comparison leaves room for the terminator: below id 1000 a text has at most 127
    // characters in 128 bytes. The ids from 1000 up hold longer sentences and get the larger limit
    // of 254.
    EXPECT_LT(length, id >= 1000 ? 255u : 128u) << id;
    // The last two characters must be the line break. For a text of 60 characters the pointer
    // stands at index 58, and the string built from it is exactly those two.
    EXPECT_EQ(std::string(text + length - 2), "\r\n") << id;
  }
}

// Every text of the catalogue, as the verifier's documentation quotes it.
TEST(MessageCatalogue, KeepsEveryTextAsItStands) {
  struct Case {
    unsigned id;
    const char* text;
  };
  // Spelling, spacing and placeholders all count, so a change to a text in the catalogue has to be
  // made here too. The placeholders also fix the arguments a caller passes: 929 takes a line and a
  // name, 931 a line, a column and a name, 983 three numbers. The kind at the start, such as (W51)
  // or (E84), is what QsortCompare reads to order findings on the same line and column. Short
  // kinds are followed by two blanks and three-digit kinds by one, so both put the next word at
  // the eighth character.
  const Case cases[] = {
      {904, "(W51)  Line %d  Column %d 'Drop database' is a dangerous instruction.\r\n"},
      {905,
       "(W56)  Line %d  Column %d If procedure does not exist, it could be suppress in master database.\r\n"},
      {906, "(W55)  Line %d  Column %d Drop the entire group of procedures.\r\n"},
      {907, "(W101) Line %d  Column %d 'Select *' strongly depends on column order.\r\n"},
      {908, "(W38)  Line %d  Column %d 'DBCC' is a dangerous instruction.\r\n"},
      {909, "(W102) Line %d  Column %d 'Shutdown' is a dangerous instruction.\r\n"},
      {910, "(W103) Line %d  Column %d 'Truncate Table' is a dangerous instruction.\r\n"},
      {911,
       "(W104) Line %d  Column %d 'Truncate Table' is an unlogged action. Possible trouble on next server "
       "startup.\r\n"},
      {912,
       "(W105) Line %d  Column %d 'Truncate Table' cannot 'fire' a trigger. May corrupt referencial "
       "integrity.\r\n"},
      {913, "(W33)  Line %d  Column %d Function 'set'.\r\n"},
      {914, "(W31)  Line %d  Column %d 'Update' test instruction in trigger only for delete.\r\n"},
      {915, "(W54)  Line %d  Column %d 'Drop Procedure' with owner\r\n"},
      {916, "(W61)  Line %d  Column %d 'Drop Trigger' with owner\r\n"},
      {917, "(W52)  Line %d  Column %d 'Drop Default' with owner\r\n"},
      {918, "(W57)  Line %d  Column %d 'Drop Rule' with owner\r\n"},
      {919, "(W62)  Line %d  Column %d 'Drop View' with owner\r\n"},
      {920, "(W40)  Line %d  Column %d Local variable with global variable naming convention.\r\n"},
      {921, "(W49)  Line %d  Column %d 'Disk Reinit' is a dangerous instruction.\r\n"},
      {922, "(W50)  Line %d  Column %d 'Disk Unmirror' is a dangerous instruction.\r\n"},
      {923, "(W91)  Line %d  Column %d 'Reconfigure with Override' option is a dangerous instruction.\r\n"},
      {924, "(E84)  Line %d  Column %d 'Raiserror' with Sybase reserved error number (<20000).\r\n"},
      {925, "(W10)  Line 1 'With Recompile' option in procedure creation.\r\n"},
      {926, "(E60)  Line %d  Column %d 'Drop Table' Correct syntax is [[dbname.][owner.]]table_name.\r\n"},
      {927, "(W59)  Line %d  Column %d 'Drop Table' without DataBase Name.\r\n"},
      {928, "(W58)  Line %d  Column %d 'Drop Table' with owner.\r\n"},
      {929, "(W11)  Line %d Input parameter %s without default value.\r\n"},
      {930, "(W169) Line %d Parameter %s not used.\r\n"},
      {931, "(W172) Line %d Column %d Input parameter %s assignment.\r\n"},
      {932, "(W173) Line %d Output parameter %s not assigned.\r\n"},
      {933, "(W170) Line %d Column %d Input parameter %s assignment before using it.\r\n"},
      {934, "(W171) Line %d Column %d Input parameter %s assigned but not used.\r\n"},
      {935, "(W79)  Line %d Column %d 'Kill' process instruction.\r\n"},
      {936, "(W96)  Line %d Column %d 'Select Into' clause can be dangerous.\r\n"},
      {937, "(W90)  Line %d Column %d 'Holdlock' clause generates multiple locks.\r\n"},
      {938, "(W89)  Line %d Column %d 'Using Characters' or 'Using Chars' clause.\r\n"},
      {939, "(W88)  Line %d Column %d 'Readtext' instruction without using clause.\r\n"},
      {940, "\r\n- %s - %d error(s), %d warning(s).\r\n"},
      {941,
       "(E84)  Line %d  Column %d 'Raiserror' with Microsoft SQL Server reserved error number (<50000).\r\n"},
      {942, "An error occurs while seraching SARGS. Please, contact support (Error Number 4).\r\n"},
      {943, "(W65)  Line %d Column %d 'Execute' stored procedure without testing returned value.\r\n"},
      {944, "WITH RECOMPILE in Create"},
      {945, "Parameter DEFAULT VALUE"},
      {946, "UPDATE test in trigger"},
      {947, "SET instruction in trigger"},
      {948, "DBCC"},
      {949, "DECLARE"},
      {950, "DISK REINIT"},
      {951, "DISK UNMIRROR"},
      {952, "DROP DATABASE"},
      {953, "DROP DEFAULT"},
      {954, "DROP PROCEDURE"},
      {955, "DROP RULE"},
      {956, "DROP TABLE"},
      {957, "DROP TRIGGER"},
      {958, "DROP VIEW"},
      {959, "KILL"},
      {960, "RAISERROR"},
      {961, "USING clause in READTEXT"},
      {962, "HOLDLOCK in READTEXT"},
      {963, "RECONFIGURE"},
      {964, "INTO clause in SELECT"},
      {965, "HOLDLOCK in SELECT"},
      {966, "SELECT *"},
      {967, "SHUTDOWN"},
      {968, "TRUNCATETABLE"},
      {969, "Parameters"},
      {970, "DEALLOCATE CURSOR"},
      {971, "DECLARE CURSOR"},
      {972, "FETCH"},
      {973, "ROLLBACK TRIGGER"},
      {974, "(W66)  Line %d Column %d 'Execute' a stored procedure with a version number.\r\n"},
      {975, "(W68)  Line %d Column %d 'Execute' stored procedure with parameter supplied by position.\r\n"},
      {976, "(W92)  Line %d Column %d 'Return' command without returned value.\r\n"},
      {977, "(W80)  Line %d Column %d 'Order By' command without 'ASC' or 'DESC' clause.\r\n"},
      {978, "(W99)  Line %d Column %d 'Aggregate' command without any 'ALL' or 'DISTINCT' specified.\r\n"},
      {979, "(W67)  Line %d Column %d 'With recompile' option in 'Execute' command.\r\n"},
      {980, "(E178) Line %d Column %d 'Eexecute' command with option different from 'with recompile'.\r\n"},
      {981, "(W76)  Line %d Column %d 'HAVING' clause without 'GROUP BY' clause.\r\n"},
      {983, "(E181) Line %ld Column %ld Variable already declared line %ld.\r\n"},
      {984, "(E180) Line %ld Column %ld Variable already declared as a parameter.\r\n"},
      {985, "(E179) Line %d Column %d Variable name too long.\r\n"},
      {986, "(E182) Line %ld Column %ld Variable used before its declaration line %ld.\r\n"},
      {987, "(W183) Line %d Column %d Variable not initialized before use.\r\n"},
      {988, "(E184) Line %ld Column %ld Undeclared variable.\r\n"},
      {989, "(W185) Line %ld Column %ld Unused variable.\r\n"},
      {990, "A verification must be specified."},
      {991, "(W97)  Line %d Column %d 'Holdlock' clause generates multiple locks.\r\n"},
      {992,
       "(W39)  Line %d Column %d Within a stored procedure, deallocate cursor does not affect memory "
       "resource.\r\n"},
      {993, "(E186) Line %d Column %d Global variable cannot be updated (even if you re-define it).\r\n"},
      {994, "(W187) Line %ld Column %ld Re-declaration of a global variable.\r\n"},
      {995, "(W71)  Line %d Column %d Fetch without Into clause.\r\n"},
      {996, "(E95)  Line %d Column %d Rollback Trigger outside of trigger.\r\n"},
      {997,
       "(W41)  Line %d Column %d Declare cursor statement should contain 'for read only' or 'for "
       "update'.\r\n"},
      {998,
       "(W42)  Line %d Column %d For Update option in Declare Cursor command without updatable columns "
       "specified.\r\n"},
      {999,
       "(E188) Line %ld Column %ld This global variable has already been used. You cannot re-declare "
       "it.\r\n"},
      {1000,
       "(W176) Line %d Column %d this clause cannot be qualified: it contains either a SUB-QUERY involving "
       "non-constant expressions, or a LIKE-term with an ESCAPE clause.\r\n"},
      {1001, "(W174) Line %d Column %d '%s' is NOT a SARG BUT its opposite (NOT ...) is a SARG.\r\n"},
      {1002, "(W175) Line %d Column %d '%s' is NOT a SARG.\r\n"},
      {1003,
       "(W177) Line %d Column %d '%s' is NOT a SARG because it is only composed with constants (SQL Server "
       "will make a table scan).\r\n"},
  };
  // The ids 904 to 1003 are 100 numbers, and without 982 there are 99. The count catches a row
  // lost from the list, which the loop below could not notice.
  ASSERT_EQ(sizeof cases / sizeof cases[0], 99u);
  for (const Case& c : cases) {
    char text[256];
    // A failed load stops the test here, before the array is compared without having been filled.
    // Its 256 bytes hold every finding text, as those stay below 255 characters.
    ASSERT_TRUE(codeaudit::LoadMessage(c.id, text, sizeof text)) << c.id;
    EXPECT_STREQ(text, c.text) << c.id;
  }
}

// The run must exist before the first message is added, since its constructor gives the library
// the buffer that the records go to. The four accepted calls cover numbers only, a number with a
// string, two numbers with a string, and a null string.
TEST(AddFormattedMessage, FormatsByWsprintfRules) {
  audit_test::MessageRun run;
  char* buffer = run.buffer();
  ASSERT_EQ(codeaudit::AddFormattedMessage(983, 12, 5, 3), 1);
  ASSERT_EQ(codeaudit::AddFormattedMessage(929, 4, "@param"), 1);
  ASSERT_EQ(codeaudit::AddFormattedMessage(1002, 7, 9, "a > b + 1"), 1);
  // A null string is written as "(null)" and the record is still added. The cast gives the
  // argument the pointer type that %s stands for.
  ASSERT_EQ(codeaudit::AddFormattedMessage(930, 5, static_cast<const char*>(nullptr)), 1);
  // There is no text for 982, so the call returns 0 and adds nothing, which is why four records
  // are expected after five calls.
  EXPECT_EQ(codeaudit::AddFormattedMessage(982, 1, 1), 0);
  EXPECT_EQ(audit_test::SplitRecords(buffer),
            (std::vector<std::string>{"(E181) Line 12 Column 5 Variable already declared line 3.",
                                      "(W11)  Line 4 Input parameter @param without default value.",
                                      "(W175) Line 7 Column 9 'a > b + 1' is NOT a SARG.",
                                      "(W169) Line 5 Parameter (null) not used."}));
}

}  // namespace
