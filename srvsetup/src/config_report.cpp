// The configuration report: its summary, tables and resource dump.
#include "config_report.h"

#include <mfc/app.h>
#include <pageout/pageout.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "default_printer.h"
#include "program_resources.h"
#include "program_strings.h"
#include "server_connection.h"
#include "server_events.h"
#include "session.h"
#include "settings.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Prints a report of the server's configuration: a summary, four tables and a resource dump.
// PrintConfigReport asks for confirmation, starts the print job and calls the sections in page
// order. The summary and table functions open a zone and leave it for PrintConfigReport to close,
// whereas PrintResourceDump closes its own. Rows go from Sql().scanf into local buffers, and for
// the tables a callback joins them into a tabbed line. Without a connection the summary and tables
// are still opened but stay without data.
constexpr int kTextSize = 256;

struct Column {
  const char* title;
  LONG alignment;  // 0 left, 1 right
  DWORD width;
};

// Reads every row of every result set of the pending request; `row` reads
// one row (non-zero while one was read) and sets the count.
void ReadResultSets(const std::function<int(int* more)>& row, const std::function<void()>& added,
                    const std::function<void()>& setEnded) {
  for (;;) {
    // Reset for each set, so a reader that leaves it untouched ends the loop. Two sets of 3 and 0
    // rows call added three times and setEnded twice.
    int more = 0;
    while (row(&more)) added();
    if (setEnded) setEnded();
    if (more <= 0) return;
  }
}

// Runs a batch whose rows are not read: the request is ended as soon as the call succeeds. False
// means there was no connection or the call failed, and then no request is ended.
bool Run(DBPROCESS* connection, const std::string& batch) {
  if (!connection || !Sql().callRequest(connection, batch.c_str())) return false;
  Sql().endRequest(connection);
  return true;
}

// Removes trailing blanks only; a value of nothing but blanks becomes empty.
std::string Trimmed(const char* text) {
  std::string value = text;
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// An empty cell keeps its place: a, nothing and c give two tabs in a row, so later values stay in
// their columns.
std::string Joined(std::initializer_list<std::string> cells) {
  std::string line;
  for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
    if (cell != cells.begin()) line += '\t';
    line += *cell;
  }
  return line;
}

void PrintSummary(DBPROCESS* connection) {
  prn_DefZoneText(PRN_FRAME, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_SkipSpace(100);
  for (const char* query : {"select 'Date   : '+convert(varchar(50),getdate ())",
                            "select 'Version: '+@@version", "select 'Server : '+@@servername"}) {
    // Each query is a request of its own, so a failed one costs its line and no more.
    if (!connection || !Sql().callRequest(connection, query)) continue;
    char text[kTextSize] = {};
    ReadResultSets([&](int* more) { return Sql().scanf(connection, more, "%s", text); },
                   [&] { prn_AddText(text); }, nullptr);
    Sql().endRequest(connection);
  }
}

// Opens a table zone with its columns and its first, empty row.
void OpenTable(std::initializer_list<Column> columns) {
  prn_DefZoneArray(static_cast<int>(columns.size()), 10, 0, nullptr, 0, 0);
  int index = 0;
  for (const Column& column : columns)
    prn_DefColumnEx(index++, column.width, column.title, column.alignment, PRN_ALIGN_CENTER, nullptr,
                    nullptr);
  prn_AddLine("");
}

// Sends `request` and prints a line for each row `row` reads.
void PrintRows(DBPROCESS* connection, const char* request, const std::function<int(int* more)>& row,
               const std::function<std::string()>& line) {
  // A failed request leaves the table with its titles and the empty first line.
  if (!connection || !Sql().callRequest(connection, request)) return;
  ReadResultSets(
      row, [&] { prn_AddLine(line().c_str()); }, [] { prn_AddLine(""); });
  Sql().endRequest(connection);
}

void PrintConfiguration(DBPROCESS* connection) {
  OpenTable({{"sp_configure: Name", 0, 200},
             {"Minimum", 1, 120},
             {"Maximum", 1, 120},
             {"Config Value", 1, 120},
             {"Run Value", 1, 120}});
  // Both callbacks below hold these buffers by reference: one fills them, the other turns them
  // into a line before the next row is read. The cells must follow the order of the columns given
  // to OpenTable.
  char name[kTextSize] = {}, minimum[kTextSize] = {}, maximum[kTextSize] = {}, config[kTextSize] = {},
       run[kTextSize] = {};
  PrintRows(
      connection, "sp_configure",
      [&](int* more) {
        return Sql().scanf(connection, more, "%s%s%s%s%s", name, minimum, maximum, config, run);
      },
      [&] {
        return Joined({Trimmed(name), Trimmed(minimum), Trimmed(maximum), Trimmed(config), Trimmed(run)});
      });
}

// One row of sp_helpdevice, shared by two tables that each send the request again and show
// different columns. The format names all eight values in order, so fields a table does not show
// are read as well.
struct DeviceRow {
  char name[kTextSize] = {}, path[kTextSize] = {}, description[kTextSize] = {};
  int32_t status = 0, type = 0, number = 0, low = 0, high = 0;
  int Read(DBPROCESS* connection, int* more) {
    return Sql().scanf(connection, more, "%s%s%s%l%l%l%l%l", name, path, description, &status, &type, &number,
                       &low, &high);
  }
};

void PrintDevices(DBPROCESS* connection) {
  OpenTable({{"sp_helpdevice: Name", 0, 200},
             {"Description", 0, 300},
             {"Stat", 1, 50},
             {"Type", 1, 50},
             {"No", 1, 50}});
  DeviceRow device;
  PrintRows(
      connection, "sp_helpdevice", [&](int* more) { return device.Read(connection, more); },
      [&] {
        return Joined({Trimmed(device.name), Trimmed(device.description), std::to_string(device.status),
                       std::to_string(device.type), std::to_string(device.number)});
      });
}

void PrintDevicePaths(DBPROCESS* connection) {
  OpenTable({{"sp_helpdevice: Name", 0, 180}, {"Path", 0, 380}, {"Low", 1, 100}, {"High", 1, 100}});
  DeviceRow device;
  PrintRows(
      connection, "sp_helpdevice", [&](int* more) { return device.Read(connection, more); },
      [&] {
        return Joined({Trimmed(device.name), Trimmed(device.path), std::to_string(device.low),
                       std::to_string(device.high)});
      });
}

void PrintDatabases(DBPROCESS* connection) {
  OpenTable({{"sp_helpdb: Name", 0, 120},
             {"Size", 1, 80},
             {"Owner", 0, 80},
             {"dbid", 1, 40},
             {"Created on", 0, 100},
             {"Status", 0, 250}});
  char name[kTextSize] = {}, size[kTextSize] = {}, owner[kTextSize] = {}, created[kTextSize] = {},
       status[kTextSize] = {};
  int32_t id = 0;
  PrintRows(
      connection, "sp_helpdb",
      [&](int* more) {
        return Sql().scanf(connection, more, "%s%s%s%l%s%s", name, size, owner, &id, created, status);
      },
      [&] {
        return Joined({Trimmed(name), Trimmed(size), Trimmed(owner), std::to_string(id), Trimmed(created),
                       Trimmed(status)});
      });
}

void PrintResourceDump(DBPROCESS* dump) {
  // Trace flag 3604 sends dbcc output to the client; if it cannot be set, no page is begun.
  if (!Run(dump, "dbcc traceon (3604)")) return;
  // Capture is on only around dbcc resource, so the two trace flag batches run outside it.
  Events().capture = true;
  prn_SkipPage();
  prn_DefZoneText(PRN_FRAME, nullptr, 0, 0, 0, nullptr, nullptr);
  Run(dump, "dbcc resource");
  prn_EndZone();
  Events().capture = false;
  Run(dump, "dbcc traceoff (3604)");
}

// The dump on System 10 and 11: a temporary login with the two roles and a
// second connection of it, dropped again whatever happened.
void DumpThroughTemporaryLogin(const CServerConnection& current) {
  DBPROCESS* main = current.mainHandle();
  const std::string login =
      ReadSetting(kSettingsFile, kSettingsSection, kReportLoginKey, kReportLoginDefault, 30, false).value;
  std::string password = RandomLoginPassword();
  // The drop at the end depends on created alone, so a login whose roles could not be granted is
  // removed as well. A failed first grant skips the second.
  const bool created =
      Run(main, "sp_addlogin " + Quoted(login) + ", " + Quoted(password) + ", master, us_english");
  const bool granted = created && Run(main, "sp_role 'grant', 'sa_role', " + Quoted(login)) &&
                       Run(main, "sp_role 'grant', 'sybase_ts_role', " + Quoted(login));
  DBPROCESS* dump = nullptr;
  if (granted) {
    CWinApp* app = AfxGetApp();
    if (app) app->BeginWaitCursor();
    dump = Sql().connect(current.server(), login.c_str(), password.c_str(), TheSession().hostName,
                         "QV-Installation", 0, 0, 0);
    // A handle can come back for a dead connection; it is closed and set to null, so the dump is
    // skipped while the login is still dropped.
    if (dump && Sql().isDead(dump)) {
      Sql().disconnect(dump);
      dump = nullptr;
    }
    if (app) app->EndWaitCursor();
  }
  password.assign(password.size(), '\0');
  if (dump) {
    PrintResourceDump(dump);
    Sql().disconnect(dump);
  }
  if (created) Run(main, "sp_droplogin " + Quoted(login));
}

}  // namespace

// Doubles single quotes so that the text stays one SQL literal: O'Neil becomes 'O''Neil', and an
// empty text becomes ''.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string RandomLoginPassword(size_t length) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  // sizeof counts the terminating zero, 37 in all, and both bounds are inclusive, so 0 to 35
  // covers the 36 characters.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
  std::string password;
  for (size_t i = 0; i < length; ++i) password += letters[pick(source)];
  return password;
}

void PrintConfigReport(HWND page) {
  if (::MessageBox(page, "Do you really want to print the configuration report ?", kBoxCaption, MB_YESNO) !=
      IDYES)
    return;
  DefaultPrinter printer;
  if (!ReadDefaultPrinter(&printer)) return;
  const CServerConnection* current = TheSession().current;
  DBPROCESS* main = current ? current->mainHandle() : nullptr;
  RegisterProgramResources();
  if (!prn_Start(page, GetModuleHandle(nullptr), MAKEINTRESOURCE(kPrintStatusDialog), "Configuration report",
                 printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(), 0, 0, 0))
    return;
  if (void* devMode = LockApplicationDevMode()) prn_SetDevMode(devMode);
  prn_DefPage(20, 50, 20, 50, 120, 120);
  prn_SetHeader(" \tSQL Server configuration\t ", 0, nullptr, 0, 0);
  prn_SetFooter(" \tPage %p\t%d", 0, nullptr, 0, 0);
  PrintSummary(main);
  prn_EndZone();
  prn_SkipSpace(50);
  PrintConfiguration(main);
  prn_EndZone();
  prn_SkipPage();
  PrintDevices(main);
  prn_EndZone();
  prn_SkipSpace(50);
  PrintDevicePaths(main);
  prn_EndZone();
  prn_SkipSpace(50);
  PrintDatabases(main);
  // The result of closing the last table decides whether the dump is made; the earlier results are
  // not looked at.
  const bool going = prn_EndZone() != 0;
  const int kind = current ? current->serverKind() : -1;
  if (going && current) {
    if (kind == 10 || kind == 11)
      DumpThroughTemporaryLogin(*current);
    else
      PrintResourceDump(main);
  }
  prn_SkipPage();
  prn_End();
  // Unlocked only after prn_End, since prn_SetDevMode was given a pointer to the locked data.
  UnlockApplicationDevMode();
}

}  // namespace srvsetup
