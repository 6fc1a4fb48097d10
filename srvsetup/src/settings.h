// The program's settings files: srvsetup.ini (passwords and login names of
// section "Settings") and QV.ini (the workstation host name), both in the
// Windows directory. A damaged file is reported and never rewritten; a file
// that holds a password must be readable by its owner only.
#pragma once

#include <string>

namespace srvsetup {

// The settings file and its keys.
inline constexpr const char* kSettingsFile = "srvsetup.ini";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kRepositoryPasswordKey = "RepositoryPassword";
inline constexpr const char* kRepositoryPasswordDefault = "DRENKA";
inline constexpr const char* kReportLoginKey = "ReportLogin";
// The host-name file of the suite.
inline constexpr const char* kHostFile = "QV.ini";
inline constexpr const char* kHostSection = "Global";
inline constexpr const char* kHostKey = "hostname";

struct SettingRead {
  std::string value;     // the file's value, or the default
  std::string problem;   // a message for the user, empty when none
  bool refused = false;  // a secret in a file others may read: do not run
};

// The full path of a profile file of the Windows directory.
std::string SettingsPath(const char* fileName);
// Reads `key` of `section` (at most `maxLength` characters); a missing file
// or key gives the default. With `secret`, a file that holds the key and
// that group or others may read is refused.
SettingRead ReadSetting(const char* fileName, const char* section, const char* key, const char* fallback,
                        size_t maxLength, bool secret);
// Writes `key`, keeping every other line; false (with a message) when the
// file is damaged or cannot be written.
bool WriteSetting(const char* fileName, const char* section, const char* key, const char* value,
                  std::string* problem);

}  // namespace srvsetup
