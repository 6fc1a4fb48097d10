// Devices, proposals, the creation text and the steps of creating one
// database, shared by both database creation pages.
#include "database_creation.h"

#include <mfc/cmd_target.h>
#include <strings.h>
#include <win/controls.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "messages_window.h"
#include "server_connection.h"
#include "server_events.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"
#include "text_trim.h"

namespace srvsetup {

// Proposes devices and sizes for a new database, builds its creation batch from the page's
// controls and runs it on the current connection. A page fills the device lists, applies the
// proposal and then hands its notifications to OnControl, which rebuilds the SQL text. Run clears
// an existing database out of the way, checks the sizes if asked and creates. Free megabytes are
// kept as item data of the list entries and copied to the field that the size check reads. The two
// constants are compared by address, so pass these objects and never copies.
const DatabaseSpec kRepositoryDatabase{"VUDI", "VUDI_data", 20, "VUDI_log", 10};
const DatabaseSpec kBookshopDatabase{"QV_bookshop", "QV_Bookshop_data", 4, "QV_Bookshop_log", 2};

// Sizes are counted in 2 KB units, so * 2 / 1024 gives megabytes: a span of 10,240 units is 20 MB,
// and fragments of 5,120 and 2,560 use 15 of them, leaving 5. Dividing by 2^24 matches a fragment
// to its device. The outer join =* keeps devices without fragments, whose null sum counts as 0.
const char* const kDeviceQuery =
    "select substring(d.name,1,50), isnull(sum(u.size) * 2 / 1024, 0),(d.high - d.low + 1) * 2 / 1024 - "
    "isnull(sum(u.size) * 2 / 1024, 0)  from master.dbo.sysdevices d, master.dbo.sysusages u where d.status "
    "& "
    "2 = 2 and ( status & 16 ) = 0 and u.vstart / power(2,24) =* d.low / power(2,24)  group by  d.name,  "
    "substring(d.phyname,1,17),  d.low / power(2,24),  d.high, d.low ";

namespace {

constexpr int kDeviceNameLimit = 50;
constexpr int kSqlTextLimit = 1024;

std::string ItemText(HWND page, int id) {
  char text[DBTEXT_SIZE] = {};
  ::GetDlgItemText(page, id, text, sizeof text);
  return text;
}

int Selection(HWND page, int list) {
  return static_cast<int>(::SendDlgItemMessage(page, list, CB_GETCURSEL, 0, 0));
}

std::string EntryText(HWND page, int list, int index) {
  char text[DBTEXT_SIZE] = {};
  const LRESULT length = ::SendDlgItemMessage(page, list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // CB_GETLBTEXT takes no buffer size, so the length is asked first and an entry that would not
  // fit gives an empty text, as does a bad index.
  if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return {};
  ::SendDlgItemMessage(page, list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string SelectedDevice(HWND page, int list) {
  const int index = Selection(page, list);
  // With nothing selected the creation text names the server's default device.
  return index < 0 ? std::string("default") : EntryText(page, list, index);
}

void AddLine(const char* text) {
  if (CMessagesWnd* window = MessagesWindow()) window->AddLine(text);
}

CString Formatted(const char* format, const char* name) {
  CString text;
  text.Format(format, name);
  return text;
}

}  // namespace

std::vector<Device> QueryDevices(DBPROCESS* connection) {
  std::vector<Device> devices;
  if (!connection || !Sql().callRequest(connection, kDeviceQuery)) return devices;
  char name[DBTEXT_SIZE] = {};
  DBINT used = 0, free = 0;
  while (Sql().scanf(connection, nullptr, "%s%l%l", name, &used, &free)) {
    // Cuts the name at the 50 characters the query asks for. The used space is read only because
    // its column comes before the free space.
    name[kDeviceNameLimit] = '\0';
    devices.push_back({TrimRight(name), free});
  }
  Sql().endRequest(connection);
  return devices;
}

// The calculation of kDeviceQuery for one device. Quotes in the name are doubled, so O'Neil is
// sent as O''Neil and stays inside the literal.
CString FreeSpaceQuery(const char* device) {
  std::string quoted;
  for (const char* c = device; *c; ++c) {
    quoted += *c;
    if (*c == '\'') quoted += '\'';
  }
  CString query;
  query.Format(
      "select (d.high - d.low + 1) * 2 / 1024 - isnull(sum(u.size) * 2 / 1024, 0)  from "
      "master.dbo.sysdevices "
      "d, master.dbo.sysusages u where d.status & 2 = 2 and ( status & 16 ) = 0 and u.vstart / power(2,24) "
      "=* "
      "d.low / power(2,24)  and d.name = '%s' group by  d.name,  substring(d.phyname,1,17),  d.low / "
      "power(2,24),  d.high, d.low ",
      quoted.c_str());
  return query;
}

int GetDeviceFreeSpace(DBPROCESS* connection, const char* device) {
  if (!connection || !Sql().callRequest(connection, FreeSpaceQuery(device))) return 0;
  // Stays 0 when no row comes back, the same answer as for a missing connection or a failed
  // request.
  DBINT free = 0, row = 0;
  while (Sql().scanf(connection, nullptr, "%ld", &row)) free = row;
  Sql().endRequest(connection);
  return free;
}

CString DatabaseCountQuery(const char* database, bool blank) {
  CString query;
  // The name goes in as it is and must hold no quote; the calls here pass the fixed names of the
  // two constants.
  query.Format("select count%s(*) from master..sysdatabases where name = '%s'", blank ? " " : "", database);
  return query;
}

// With the repository's proposal this gives "create database VUDI", "on VUDI_data = 20" and "log
// on VUDI_log = 10" on separate lines. Sizes below 1, such as an empty field, become 1, and the
// text is cut at 1,024 characters.
CString CreationSql(const char* database, const char* dataDevice, int dataSize, const char* logDevice,
                    int logSize, bool withOverride) {
  CString text;
  text.Format("create database %s\r\non %s = %d\r\nlog on %s = %d\r\n", database, dataDevice,
              std::max(dataSize, 1), logDevice, std::max(logSize, 1));
  if (withOverride) text += "with override\r\n";
  return text.GetLength() > kSqlTextLimit ? text.Left(kSqlTextLimit) : text;
}

int TypedNumber(const char* text) {
  // Reads the leading number only: "12 MB" gives 12 and "abc" gives 0. The clamp keeps the
  // conversion to int in range.
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp(value, -2147483647L, 2147483647L));
}

void FillDeviceList(HWND page, int list, const std::vector<Device>& devices) {
  ::SendDlgItemMessage(page, list, CB_RESETCONTENT, 0, 0);
  for (const Device& device : devices) {
    // A sorted list may put the entry anywhere, so the free space is attached at the index the
    // list returns, not at the loop's position.
    const LRESULT at =
        ::SendDlgItemMessage(page, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device.name.c_str()));
    if (at >= 0)
      ::SendDlgItemMessage(page, list, CB_SETITEMDATA, static_cast<WPARAM>(at),
                           static_cast<LPARAM>(device.freeMegabytes));
  }
}

// The comparison covers only the length of the prefix, so VUDI_DATA2 also matches VUDI_data.
// Without a match the first entry is proposed; an empty list gives -1, which leaves nothing
// selected.
int ProposedEntry(HWND page, int list, const char* prefix) {
  const int count = static_cast<int>(::SendDlgItemMessage(page, list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (strncasecmp(EntryText(page, list, i).c_str(), prefix, std::strlen(prefix)) == 0) return i;
  return count > 0 ? 0 : -1;
}

bool UseMaster(HWND page, const char* caption) {
  const CServerConnection* current = TheSession().current;
  if (current && current->mainHandle() && Sql().useDb(current->mainHandle(), "master", 0)) return true;
  MessageBeep(MB_ICONHAND);
  ::MessageBox(page, "Cannot use database 'master' !", caption, MB_OK | MB_ICONERROR);
  return false;
}

DatabaseCreation::DatabaseCreation(HWND page, const DeviceGroup& group, const DatabaseSpec& spec,
                                   const char* sizeName, const char* caption)
    : page_(page), group_(group), spec_(spec), sizeName_(sizeName), caption_(caption) {}

DBPROCESS* DatabaseCreation::Handle() const {
  const CServerConnection* current = TheSession().current;
  return current ? current->mainHandle() : nullptr;
}

bool DatabaseCreation::Send(const char* batch) const {
  DBPROCESS* handle = Handle();
  if (!handle) return false;
  const bool sent = Sql().callRequest(handle, batch) != 0;
  // The request is ended even when the call failed, before the connection is used again.
  Sql().endRequest(handle);
  return sent;
}

bool DatabaseCreation::Exists(bool blank) const {
  return QueryInteger(Handle(), DatabaseCountQuery(spec_.name, blank), 0) > 0;
}

void DatabaseCreation::FillDeviceLists(const std::vector<Device>& devices) const {
  FillDeviceList(page_, group_.dataList, devices);
  FillDeviceList(page_, group_.logList, devices);
}

// True tells the page that the message was dealt with. Other controls and codes are left to it.
bool DatabaseCreation::OnControl(int id, int code) const {
  if ((id == group_.dataList || id == group_.logList) && code == CBN_SELCHANGE) {
    OnDeviceChange(id);
    return true;
  }
  if ((id == group_.dataSize || id == group_.logSize) && code == EN_CHANGE) {
    RefreshSql();
    return true;
  }
  return false;
}

void DatabaseCreation::ApplyProposal() const {
  ::SendDlgItemMessage(page_, group_.dataList, CB_SETCURSEL,
                       static_cast<WPARAM>(ProposedEntry(page_, group_.dataList, spec_.dataDevice)), 0);
  ::SendDlgItemMessage(page_, group_.logList, CB_SETCURSEL,
                       static_cast<WPARAM>(ProposedEntry(page_, group_.logList, spec_.logDevice)), 0);
  ::SetDlgItemInt(page_, group_.dataSize, static_cast<UINT>(spec_.dataSize), FALSE);
  ::SetDlgItemInt(page_, group_.logSize, static_cast<UINT>(spec_.logSize), FALSE);
  // The selections must be set before this, as the free space is looked up from them. The SQL text
  // comes last because it is built from all the fields.
  ShowFree(group_.dataList, group_.dataFree);
  ShowFree(group_.logList, group_.logFree);
  RefreshSql();
}

void DatabaseCreation::OnDeviceChange(int list) const {
  if (list == group_.dataList) ShowFree(group_.dataList, group_.dataFree);
  if (list == group_.logList) ShowFree(group_.logList, group_.logFree);
  RefreshSql();
}

void DatabaseCreation::ShowFree(int list, int field) const {
  const int index = Selection(page_, list);
  // The "<>" reads as 0 when parsed as a number, and the size check refuses a list without a
  // selection in any case.
  if (index < 0) {
    ::SetDlgItemText(page_, field, "<>");
    return;
  }
  const auto free =
      static_cast<int>(::SendDlgItemMessage(page_, list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  ::SetDlgItemText(page_, field, std::to_string(free).c_str());
}

// The override line is added only on a Sybase kind of server with data and log on one device. Both
// lists are filled from the same devices, so equal indexes mean the same device; data >= 0 rules
// out two empty selections, which would both be -1.
CString DatabaseCreation::CreationText() const {
  const int data = Selection(page_, group_.dataList), log = Selection(page_, group_.logList);
  return CreationSql(spec_.name, SelectedDevice(page_, group_.dataList).c_str(),
                     TypedNumber(ItemText(page_, group_.dataSize).c_str()),
                     SelectedDevice(page_, group_.logList).c_str(),
                     TypedNumber(ItemText(page_, group_.logSize).c_str()),
                     IsSybaseKind(CurrentServerKind()) && data >= 0 && data == log);
}

void DatabaseCreation::RefreshSql() const { ::SetDlgItemText(page_, group_.sqlText, CreationText()); }

bool DatabaseCreation::SizeFits(int sizeField, int list, int freeField, const char* part) const {
  const std::string size = ItemText(page_, sizeField), free = ItemText(page_, freeField);
  // An exact fit is accepted: 20 MB on a device with 20 free passes, 21 brings the message.
  if (Selection(page_, list) >= 0 && TypedNumber(size.c_str()) <= TypedNumber(free.c_str())) return true;
  CString text;
  text.Format("You cannot create database %s with %s MB of %s on a device of %s MB !", sizeName_,
              size.c_str(), part, free.c_str());
  ::MessageBox(page_, text, caption_, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool DatabaseCreation::SizesFit() const {
  // Both results are taken before they are combined, so a wrong log size is reported even when the
  // data size is wrong too.
  const bool data = SizeFits(group_.dataSize, group_.dataList, group_.dataFree, "data");
  const bool log = SizeFits(group_.logSize, group_.logList, group_.logFree, "log");
  return data && log;
}

// kRefused means the user has already been told or has declined, so Run stays silent; kFailed
// makes it show the error box.
DatabaseCreation::Clearance DatabaseCreation::ClearTheWay(bool rereadFree) const {
  if (!Handle()) return kFailed;
  if (!Exists(true)) return kGoOn;
  // An existing repository is never dropped from here, only the demonstration database is, and
  // that after a Yes.
  if (&spec_ == &kRepositoryDatabase) {
    ::MessageBox(page_,
                 "            The database VUDI already exists.\r\nPlease uninstall the repository before "
                 "creating a new VUDI database",
                 caption_, MB_OK | MB_ICONEXCLAMATION);
    return kRefused;
  }
  if (::MessageBox(page_, "The database QV_bookshop already exists.\r\n                   Drop it ?",
                   caption_, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return kRefused;
  CWaitCursor wait;
  if (!Send("drop database QV_bookshop")) return kFailed;
  if (rereadFree)
    for (const int list : {group_.dataList, group_.logList}) {
      // The drop may have given space back to the selected devices. Their item data is renewed and
      // then shown, since the size check that follows reads the shown value.
      const int index = Selection(page_, list);
      if (index < 0) continue;
      const int free = GetDeviceFreeSpace(Handle(), EntryText(page_, list, index).c_str());
      ::SendDlgItemMessage(page_, list, CB_SETITEMDATA, static_cast<WPARAM>(index),
                           static_cast<LPARAM>(free));
      OnDeviceChange(list);
    }
  return kGoOn;
}

bool DatabaseCreation::Create() const {
  bool created = false;
  {
    // The inner block ends the wait cursor before Fail opens its message box.
    CWaitCursor wait;
    // The text is taken once, so the page shows exactly what is sent.
    const CString sql = CreationText();
    ::SetDlgItemText(page_, group_.sqlText, sql);
    AddLine(Formatted("Creating database %s...\r\n", spec_.name));
    bool done = Send(sql);
    // A full segment may fail the request while the database was made.
    if (!done && Events().spaceWarning) done = Exists(true);
    // Cleared so that a warning from this request cannot excuse a later failed creation.
    Events().spaceWarning = false;
    if (done) {
      AddLine("Setting 'trunc log on checkpoint' database flag...\r\n");
      done = Send(Formatted("sp_dboption %s, trunc, true", spec_.name));
    }
    // The checkpoint below works on the current database, so the connection moves into the new one
    // first and stays there afterwards.
    if (done) done = Sql().useDb(Handle(), spec_.name, 0) != 0;
    // The connection object exists here, since Send fails without one. The mark is set before the
    // checkpoint because the database is there even if that step fails.
    if (done && &spec_ == &kRepositoryDatabase) TheSession().current->setRepositoryExists(true);
    if (done) {
      AddLine("Executing a 'checkpoint' in the new database...\r\n");
      done = Send("checkpoint");
    }
    // The repository's existence is tested first, so that its sysobjects table is queried only
    // when there is one. The result of adding the user is ignored: the database counts as created
    // either way.
    if (done && &spec_ == &kBookshopDatabase &&
        QueryInteger(Handle(), DatabaseCountQuery(kRepositoryDatabase.name, true), 0) > 0 &&
        QueryInteger(Handle(), "select count (*) from VUDI..sysobjects where name = 'Keys'", 0) > 0)
      Send("sp_adduser VUDI");
    created = done;
  }
  if (!created) {
    Fail();
    return false;
  }
  AddLine(Formatted("Database %s successfully created !\r\n\r\n", spec_.name));
  return true;
}

bool DatabaseCreation::Run(bool rereadFree, bool checkSizes) const {
  switch (ClearTheWay(rereadFree)) {
    case kRefused:
      return false;
    case kFailed:
      Fail();
      return false;
    case kGoOn:
      break;
  }
  // Sizes are checked only after the way is cleared, because dropping the old database can free
  // the space the new one needs.
  return (!checkSizes || SizesFit()) && Create();
}

// Create and Run both end here on failure: a box points to the messages window, and the line added
// there names the database.
void DatabaseCreation::Fail() const {
  MessageBeep(MB_ICONHAND);
  ::MessageBox(page_, "An error occured during database creation !\r\n      See messages and errors window.",
               caption_, MB_OK | MB_ICONERROR);
  AddLine(Formatted("Database %s creation aborted !\r\n\r\n", spec_.name));
}

}  // namespace srvsetup
