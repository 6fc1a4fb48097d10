// The restore part: puts back the foreign-key constraints of other tables
// that the drop steps removed, as the target catalogue defines them.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// The start of a list entry whose sign is '-', that is, a constraint dropped and not yet put back.
constexpr char kDroppedEntry[] = "(-|C=";

// One restored constraint's columns, as the catalogue gives them.
struct CatalogueConstraint {
  // Both column lists are comma-separated and in the same order, so the first name of one belongs
  // to the first of the other.
  std::string fkColumns, pkColumns, database, table;
};

// Reads the couples of one constraint; false for a record without its fields.
bool ReadCouples(const char* text, CatalogueConstraint* out) {
  for (const std::string& record : Records(text)) {
    char refing[64], database[64], table[64], refced[64];
    // From "city_id:geo..city(id)" this reads city_id, geo, city and id; %*[.] skips the dots and
    // is not counted, hence 4.
    if (sscanf(record.c_str(), "%63[^:]:%63[^.]%*[.]%63[^(](%63[^)]", refing, database, table, refced) != 4)
      return false;
    // "@" stands for a missing referenced column, which then adds nothing to pkColumns.
    if (strcmp(refced, "@") == 0) refced[0] = '\0';
    // The records "a:d..t(x)" and "b:d..t(y)" give "a,b" here and "x,y" below.
    out->fkColumns += (out->fkColumns.empty() ? "" : ",") + std::string(refing);
    if (*refced) out->pkColumns += (out->pkColumns.empty() ? "" : ",") + std::string(refced);
    // Overwritten by each record, so the last one counts; the couples of one constraint name the
    // same referenced table.
    out->database = database;
    out->table = table;
  }
  return true;
}

void WriteBanner(const ScriptParams* params) {
  const int32_t file = params->ScriptFile;
  Line(file, "/* ----------------------------------------------------------------------- */");
  Line(file, "/* Now, we can put back in their place the constraints which needed to be  */");
  Line(file, "/* temporarily removed in order to be able to drop modified tables.        */");
  Line(file, "/* !! The contraints definitions were extracted from the SQL Server system */");
  Line(file, "/*    catalog instead of Tavrel Repository because user had not required     */");
  Line(file, "/*    this script touches any of the tables host of these constraints.     */");
  if (params->UpdateRepository) {
    Line(file, "/*    For the same reason, no update in VUDI occurs in instructions below  */");
    Line(file, "/*    about the constraints going to be put back in their place.           */");
  }
  Line(file, "/* ----------------------------------------------------------------------- */");
}

}  // namespace

// For each '-' entry it reads the definition from the server, marks the entry '+' in the list and
// writes the statement that adds the constraint. It must run after the drop steps, which leave
// those entries. Returns 0 when there is nothing to put back and 1 when all were written.
int32_t SybTbls_MakeTSQL_PutConstrsBackInPlace(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_PutConstrsBackInPlace()");
  if (!params) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  if (params->DatabaseAbsent) FAULTLOG_RETURN(0);
  const int32_t file = params->ScriptFile;
  if (!strstr(ConstraintListText(), kDroppedEntry)) {
    Line(file, "/* ------------------------------------------------------- */");
    Line(file, "/* There are no constraints to be put back in their place. */");
    Line(file, "/* ------------------------------------------------------- */\r\n");
    Progress("Constraints/ADD:(none)...");
    FAULTLOG_RETURN(0);
  }
  WriteBanner(params);
  Progress("Constraints/ADD:(");
  std::string shownDatabase, shownTable;
  // Entries are found by position: adding to the list may move its text.
  for (size_t at = 0;; ++at) {
    const char* list = ConstraintListText();
    // The start is held within the text in case the list is now shorter. The loop's ++at then
    // steps past the bracket of the entry just handled.
    const char* found = strstr(list + std::min(at, strlen(list)), kDroppedEntry);
    if (!found) break;
    at = static_cast<size_t>(found - list);
    ConstraintEntry entry;
    // Copies the fields into strings, which stay valid when the list changes further down.
    if (!ReadConstraintEntry(found, &entry)) SCHEMAGEN_FAIL(kMsgFieldCount, -2);
    const char* info = nullptr;
    // A constraint that is not found also comes back negative, so the test for less than 0 covers
    // it.
    int32_t count = ReadConstraintOnServer(params, entry, &info);
    if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
    CatalogueConstraint couples;
    if (!info || !ReadCouples(info, &couples)) SCHEMAGEN_FAIL(kMsgFieldCount, -2);
    // Names are compared through the sort map and not byte by byte. The outcome only groups the
    // progress marks by referenced table.
    const bool otherTable =
        _hmapstrcmp(params->SortMap, shownTable.c_str(), couples.table.c_str()) != 0 ||
        _hmapstrcmp(params->SortMap, shownDatabase.c_str(), couples.database.c_str()) != 0;
    if (shownTable.empty() || otherTable) {
      if (!shownTable.empty()) Progress("), (");
      shownTable = couples.table;
      shownDatabase = couples.database;
    }
    // A star in the progress text marks a constraint whose own table lies outside the current
    // database.
    const bool otherDatabase = _hmapstrcmp(params->SortMap, entry.fkDatabase.c_str(), params->Database) != 0;
    Progress(otherDatabase ? "*" : ".");
    // The sign changes before the statement is written; the check after the loop relies on this.
    if (SybTbls_AddOrDropConstraintInList('+', entry.constraint.c_str(), entry.fkDatabase.c_str(), "",
                                          entry.fkTable.c_str(), couples.database.c_str(), "",
                                          couples.table.c_str(), params->SortMap) < 0)
      SCHEMAGEN_FAIL(kMsgInternal, -2);
    // The table is qualified when it lies in another database or when UseDatabase is 1. With the
    // current database "sales" and an entry in "stock", the qualifier is "stock"; for an entry in
    // "sales" with UseDatabase 0 it is empty.
    const char* qualifier = otherDatabase || params->UseDatabase == 1 ? entry.fkDatabase.c_str() : "";
    SybTbls_MakeTSQL_Add_1_FK_Constr(params, 0, qualifier, entry.fkTable.c_str(), 0, entry.constraint.c_str(),
                                     couples.fkColumns.c_str(), couples.database.c_str(),
                                     couples.table.c_str(), couples.pkColumns.c_str(), 1, 0, 1);
    // Each constraint gets a batch of its own.
    APPEND(file, "go\r\n\r\n");
  }
  Progress(")...");
  // An entry that is still '-' was not put back, so the step fails here and the 'R' call below is
  // not reached.
  if (strstr(ConstraintListText(), kDroppedEntry)) SCHEMAGEN_FAIL(kMsgInternal, -2);
  SybTbls_AddOrDropConstraintInList('R', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen
