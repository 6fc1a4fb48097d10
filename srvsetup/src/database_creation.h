// What both database creation pages share: the server's devices with their
// free space, the proposed devices and sizes, the CREATE DATABASE text, the
// size checks and the steps of creating one database.
#pragma once

#include <mfc/string.h>
#include <sqlport/sqlport.h>
#include <win/types.h>

#include <string>
#include <vector>

namespace srvsetup {

// A database that the pages create, with its proposed devices and sizes.
struct DatabaseSpec {
  const char* name;
  const char* dataDevice;
  int dataSize;
  const char* logDevice;
  int logSize;
};
extern const DatabaseSpec kRepositoryDatabase;
extern const DatabaseSpec kBookshopDatabase;

// The controls of one database on a page.
struct DeviceGroup {
  int dataList, logList;
  int dataFree, logFree;
  int dataSize, logSize;
  int sqlText;
};

struct Device {
  std::string name;
  int freeMegabytes = 0;
};

extern const char* const kDeviceQuery;
// Every database device with its free megabytes; empty when the query fails.
std::vector<Device> QueryDevices(DBPROCESS* connection);
// The free-space query of one device, its quotes doubled.
CString FreeSpaceQuery(const char* device);
// The free megabytes of one device (the last row; 0 without rows).
int GetDeviceFreeSpace(DBPROCESS* connection, const char* device);
// "select count (*) ..." (or "count(*)" without the blank) of `database`.
CString DatabaseCountQuery(const char* database, bool blank);
// The CREATE DATABASE text; sizes below 1 count as 1.
CString CreationSql(const char* database, const char* dataDevice, int dataSize, const char* logDevice,
                    int logSize, bool withOverride);
// The number a size field holds: its leading decimal number, 0 for a word.
int TypedNumber(const char* text);

// Fills a device list (a sorted combo box) with the devices.
void FillDeviceList(HWND page, int list, const std::vector<Device>& devices);
// Index of the first entry beginning with `prefix` (case ignored), else 0;
// -1 for an empty list.
int ProposedEntry(HWND page, int list, const char* prefix);

// One database on a page: its controls, texts and the creation steps, on
// the current connection.
class DatabaseCreation {
 public:
  // `sizeName` names the database in the size warning; `caption` is the
  // caption of the page's boxes.
  DatabaseCreation(HWND page, const DeviceGroup& group, const DatabaseSpec& spec, const char* sizeName,
                   const char* caption);

  // Fills both device lists.
  void FillDeviceLists(const std::vector<Device>& devices) const;
  // Selects the proposed devices, writes the sizes, refreshes the rest.
  void ApplyProposal() const;
  // Follows a device choice or a size edit; false for other controls.
  bool OnControl(int id, int code) const;
  // The free size beside `list` and the SQL text.
  void OnDeviceChange(int list) const;
  // Writes the SQL text of the current choices into the page.
  void RefreshSql() const;
  CString CreationText() const;
  // Step 2: both sizes fit their devices' shown free space; a warning box
  // for each that does not.
  bool SizesFit() const;
  // Steps 1 to 8 (step 2 only with `checkSizes`); true when created.
  bool Run(bool rereadFree, bool checkSizes) const;
  const DatabaseSpec& spec() const { return spec_; }

 private:
  enum Clearance { kGoOn, kRefused, kFailed };
  // Step 1: the database must not exist (VUDI) or is dropped after a
  // question (QV_bookshop); `rereadFree` reads the free sizes again then.
  Clearance ClearTheWay(bool rereadFree) const;
  // Steps 3 to 8; true when the database was created.
  bool Create() const;
  // The failure end of step 8.
  void Fail() const;
  DBPROCESS* Handle() const;
  bool Send(const char* batch) const;
  bool Exists(bool blank) const;
  void ShowFree(int list, int field) const;
  bool SizeFits(int sizeField, int list, int freeField, const char* part) const;

  HWND page_;
  DeviceGroup group_;
  const DatabaseSpec& spec_;
  const char* sizeName_;
  const char* caption_;
};

// Switches the current connection to master; false (after the beep and
// the box) when it cannot.
bool UseMaster(HWND page, const char* caption);

}  // namespace srvsetup
