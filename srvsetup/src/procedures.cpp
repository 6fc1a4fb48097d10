// Drop, create, hide and grant of the procedures of a set. The names come
// from a parsed set and hold only plain name characters.
#include "procedures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "exec_batch.h"
#include "install_state.h"
#include "progress_dialog.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Replaces a set of stored procedures by composing SQL text and running it on the current handle.
// CreateProcedures drops the whole set first, then creates, checks, hides, grants and checkpoints
// one entry after another. Whether a drop or create worked is decided by looking in sysobjects
// afterwards. A complete run moves the progress bar two steps per entry, one for the drop and one
// for the create, so a range for it should be twice the table's size.
std::string Format(const char* format, const char* name) {
  // The finished statement is cut at 255 characters, so format and name together must stay below
  // that.
  char text[256];
  std::snprintf(text, sizeof text, format, name);
  return text;
}

void ShowNamed(const char* format, const char* name) { ShowEngineError(Format(format, name).c_str()); }

// Whether the existence query, sent outside ExecBatch, returns a row.
bool Listed(DBPROCESS* connection, const char* name) {
  const std::string query = Format("select name from sysobjects where name = '%s' and type = 'P'", name);
  // A request that cannot be sent counts as not listed; DropProcedures looks again through
  // ProcedureExists.
  if (!Sql().callRequest(connection, query.c_str())) return false;
  bool row = false;
  while (Sql().scanf(connection, nullptr, "%")) row = true;
  Sql().endRequest(connection);
  return row;
}

}  // namespace

int ProcedureExists(const char* name) {
  DBPROCESS* connection = CurrentHandle();
  const std::string query = Format("select name from sysobjects where type = 'P' and name = '%s'", name);
  int rows = 0;
  if (ExecBatch(connection, query.c_str(), false))
    while (Sql().scanf(connection, nullptr, "%")) ++rows;
  // Both ExecBatch calls that pass false are followed by this removal, and only once their rows
  // have been read. The result is 0 when the query fails as well as when nothing matches.
  RemoveIdleCallback(connection);
  return rows;
}

bool DropProcedures(const std::vector<ProcSetEntry>& table) {
  DBPROCESS* connection = CurrentHandle();
  for (const ProcSetEntry& entry : table) {
    AnimateProgress();
    // The result of the drop is not used, because the check after the checkpoint decides. A name
    // that was never there passes as well.
    if (Listed(connection, entry.name))
      ExecBatch(connection, Format("drop proc %s", entry.name).c_str(), true);
    StepProgress();
    ExecBatch(connection, "checkpoint", true);
    if (ProcedureExists(entry.name)) {
      ShowNamed("Cannot drop procedure %s !", entry.name);
      return false;
    }
  }
  return true;
}

bool CreateProcedure(std::string_view text, size_t index, const std::vector<ProcSetEntry>& table) {
  DBPROCESS* connection = CurrentHandle();
  const char* name = table[index].name;
  // A string_view need not end in a null, so the text is copied before it is passed as a C string.
  if (!ExecBatch(connection, std::string(text).c_str(), true)) return false;
  if (!ProcedureExists(name)) {
    // Names that start with "DummyProc" fail without a message, but the false result still ends
    // CreateProcedures.
    if (std::strncmp(name, "DummyProc", 9) != 0) ShowNamed("Cannot create procedure %s .", name);
    return false;
  }
  const bool hideByProcedure = CurrentServerKind() == kKindSybase115;
  ExecBatch(connection,
            Format(hideByProcedure ? "exec sp_hidetext '%s'"
                                   : "delete from syscomments where id = object_id ( '%s' )",
                   name)
                .c_str(),
            true);
  // The preset marks the case of no rows. Each row read overwrites it, so the last one counts: if
  // "Nothing" or an empty string is left, the text is hidden; otherwise the procedure is dropped
  // again.
  char visible[256] = "Nothing";
  if (ExecBatch(connection, Format("sp_helptext %s", name).c_str(), false))
    while (Sql().scanf(connection, nullptr, "%s", visible)) {
    }
  RemoveIdleCallback(connection);
  if (std::strcmp(visible, "Nothing") == 0 || visible[0] == '\0') return true;
  ExecBatch(connection, Format("drop proc %s", name).c_str(), true);
  ShowNamed("Cannot create procedure %s .", name);
  return false;
}

bool GrantExecute(const char* name) {
  return ExecBatch(CurrentHandle(), Format("grant execute on %s to public", name).c_str(), true);
}

bool CreateProcedures(const std::vector<ProcSetEntry>& table, const std::vector<std::string_view>& texts) {
  if (!DropProcedures(table)) {
    TheInstallState().error = true;
    return false;
  }
  // texts must have an entry for each table entry, in the same order. On a failure the procedures
  // already created stay and the later ones are missing, since all were dropped beforehand.
  for (size_t i = 0; i < table.size(); ++i) {
    if (!CreateProcedure(texts[i], i, table)) {
      TheInstallState().error = true;
      return false;
    }
    // Dropping a procedure also removes its permissions, so each new one needs its grant again.
    GrantExecute(table[i].name);
    StepProgress();
    ExecBatch(CurrentHandle(), "checkpoint", true);
  }
  return true;
}

}  // namespace srvsetup
