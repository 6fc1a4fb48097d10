// The file tables of the install and uninstall runs.
#include "install_files.h"

#include <cstdio>

#include "server_kind.h"

namespace srvsetup {

// Maps a server kind to the data files of each install and uninstall step. The functions are plain
// lookups without shared state, and the order of a returned list is the order in which the install
// runs it. A kind that no test recognises gets the files of the general SQL Server case.
// Repository set names are built from the number, so 7 gives REPSET07.DLL; set 4 alone has another
// file, REPSET4X.DLL, for kinds that are neither Sybase nor Microsoft.
std::string RepositorySetFile(int number, int kind) {
  if (number == 4 && !IsSybaseKind(kind) && !IsMicrosoftKind(kind)) return "REPSET4X.DLL";
  char name[16];
  std::snprintf(name, sizeof name, "REPSET%02d.DLL", number);
  return name;
}

// The flag tells the run how to treat each file: true for a script run in batches, false for a
// procedure set. A wrong flag would send the file to the wrong reader.
std::vector<StepFile> SystemProcedureFiles(int kind) {
  if (IsMicrosoftKind(kind))
    return {{"SRVM60M.DLL", false},
            {"SRV4PRE1.DLL", true},
            {"SRVM60R1.DLL", false},
            {"SRV4PRE2.DLL", true},
            {"SRVM60R2.DLL", false}};
  if (IsSybaseKind(kind)) return {{"SRVS10M.DLL", false}, {"SRVS10R1.DLL", false}, {"SRVS10R2.DLL", false}};
  return {{kind == kKind48 ? "SRV49M.DLL" : "SRV42M.DLL", false},
          {"SRV4PRE1.DLL", true},
          {"SRV4R1.DLL", false},
          {"SRV4PRE2.DLL", true},
          {"SRV4R2.DLL", false}};
}

// Both Sybase 11 kinds share a list, while the two Microsoft kinds differ only in their last file.
std::vector<const char*> QuerionFiles(int kind) {
  switch (kind) {
    case kKindMicrosoft60:
      return {"QRPROCAF.DLL", "QRPROCSF.DLL", "QRPROCSG.DLL", "QRPROCSZ.DLL"};
    case kKindMicrosoft65:
      return {"QRPROCAF.DLL", "QRPROCSF.DLL", "QRPROCSG.DLL", "QRPROCSC.DLL"};
    case kKindSybase11:
    case kKindSybase115:
      return {"QRPROCAF.DLL", "QRPROCEF.DLL", "QRPROCEG.DLL"};
    case kKindSybase10:
      return {"QRPROCAF.DLL", "QRPROCTF.DLL", "QRPROCTG.DLL"};
    case kKind48:
      return {"QRPROCAF.DLL", "QRPROCNF.DLL"};
    default:
      return {"QRPROCAF.DLL", "QRPROCDF.DLL"};
  }
}

const char* StavemarkInstallFile(int kind) {
  switch (kind) {
    case kKindMicrosoft60:
      return "SVPROCMF.DLL";
    case kKindMicrosoft65:
      return "SVPROCCF.DLL";
    case kKindSybase10:
      return "SVPROCTF.DLL";
    case kKindSybase11:
    case kKindSybase115:
      return "SVPROCEF.DLL";
    case kKind48:
      return "SVPROCNF.DLL";
    default:
      return "SVPROCDF.DLL";
  }
}

// Names the same files as SystemProcedureFiles without the scripts, so a procedure set added there
// belongs here too.
std::vector<const char*> RepositoryDropFiles(int kind) {
  if (IsMicrosoftKind(kind)) return {"SRVM60M.DLL", "SRVM60R1.DLL", "SRVM60R2.DLL"};
  if (IsSybaseKind(kind)) return {"SRVS10M.DLL", "SRVS10R1.DLL", "SRVS10R2.DLL"};
  return {kind == kKind48 ? "SRV49M.DLL" : "SRV42M.DLL", "SRV4R1.DLL", "SRV4R2.DLL"};
}

// Groups kinds more coarsely than StavemarkInstallFile: both Microsoft kinds use one file and the
// Sybase kinds another.
const char* StavemarkDropFile(int kind) {
  if (IsMicrosoftKind(kind)) return "SVPROCMF.DLL";
  if (IsSybaseKind(kind)) return "SVPROCTF.DLL";
  return kind == kKind48 ? "SVPROCNF.DLL" : "SVPROCDF.DLL";
}

}  // namespace srvsetup
