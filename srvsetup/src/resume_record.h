// install.log: what an install run still has to do on which server, written
// after every completed step so that the next visit to the installation
// page can offer to resume. It lives in the user's data directory
// ($CORVANT_HOME, else $XDG_DATA_HOME/corvant, else ~/.local/share/corvant),
// readable by its owner only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace srvsetup {

// The pending steps of the repository: its base, sets #1 to #11, the system
// procedures, and a reserved flag (written, never read).
enum PendingStep : int {
  kPendingBase = 0,
  kPendingFirstSet = 1,
  kPendingLastSet = 11,
  kPendingSystemProcedures = 12,
  kPendingReserved = 13,
  kPendingSteps = 14,
};

// The record, little-endian without padding: the server name's length and
// bytes, seven values, then the fourteen pending flags; each value and flag
// 0 or 1.
struct ResumeRecord {
  std::string server;
  int32_t repositoryInstalled = 0;
  int32_t highIds = 0;
  int32_t repositoryChoice = 0;
  int32_t bookshopChoice = 0;
  int32_t querionChoice = 0;
  int32_t stavemarkChoice = 0;
  int32_t refTypPresent = 0;
  int32_t pending[kPendingSteps] = {};
};

// A server name longer than this reads as an empty name.
inline constexpr size_t kResumeServerLimit = 254;

// The full path of install.log.
std::string ResumeRecordPath();
// The bytes of `record`.
std::string EncodeResumeRecord(const ResumeRecord& record);
// Reads `bytes`; false when they are no resume record (too short, a length
// beyond the end, a value other than 0 or 1, bytes left over).
bool DecodeResumeRecord(std::string_view bytes, ResumeRecord* record);

// Writes the record (the folder made 0700, the file 0600, never through a
// link nor into a file of another user) and syncs it; false with the
// system's text as a plain line in the messages window.
bool SaveResumeRecord(const ResumeRecord& record);
// Whether install.log is a record for `server` (case-sensitive).
bool IsResumeForServer(const char* server);
// Reads install.log into `record`; false, with a plain line, when it cannot
// be read or is damaged: every value is then 0.
bool LoadResumeRecord(ResumeRecord* record);
// Deletes install.log.
void DeleteResumeRecord();

}  // namespace srvsetup
