// The headless plan of what the program would do.
#include "headless_plan.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

#include "data_file_formats.h"
#include "data_files.h"
#include "install_files.h"
#include "scramble.h"
#include "server_kind.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Writes a plan of the program's work without connecting to a server. WritePlan checks each name
// from ProgramDataFiles with CheckDataFile, prints the configured servers, then prints the install
// and uninstall steps for each entry of kKinds. The file names come from the same tables in
// install_files.h that the install run uses, so a change there shows up in the plan, while the
// step wording is fixed text here and must be kept in line by hand. The one value carried from the
// checks to the end is whether each file read, which becomes WritePlan's result.
struct KindName {
  int kind;
  const char* name;
};

// The order here is the order of the plan's sections and also decides where each kind's files
// first appear in ProgramDataFiles.
constexpr KindName kKinds[] = {
    {kKindMicrosoft65, "Microsoft SQL Server 6.5"},
    {kKindMicrosoft60, "Microsoft SQL Server 6.0"},
    {kKindSybase115, "Sybase System 11.5"},
    {kKindSybase11, "Sybase System 11"},
    {kKindSybase10, "Sybase System 10"},
    {kKind48, "SQL Server 4.8 / 4.9"},
    {kKindOther, "SQL Server 4.2 and others"},
};

// Files read as SQL batches. A name not listed here is parsed as a procedure set, so a new script
// file must be added or CheckDataFile will judge it by the wrong format.
constexpr const char* kScripts[] = {"REPBASE.DLL",  "REPUPGR.DLL",  "REPPRE10.DLL", "REPPOS10.DLL",
                                    "DEMODATA.DLL", "SRV4PRE1.DLL", "SRV4PRE2.DLL"};

// The match is exact and case-sensitive, so names must be passed in upper case as in kScripts.
bool IsScript(const std::string& name) {
  for (const char* script : kScripts)
    if (name == script) return true;
  return false;
}

// Puts the separator before each name but the first: "A" and "B" give "A, B", and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::vector<std::string> Names(const std::vector<const char*>& files) { return {files.begin(), files.end()}; }

// Each set name is asked for by kind because set 4 differs between kinds. The script flag of the
// system files is dropped here, since the plan lists names alone.
void WriteInstall(std::ostream& out, int kind) {
  std::vector<std::string> sets;
  for (int number = 1; number <= 11; ++number) sets.push_back(RepositorySetFile(number, kind));
  std::vector<std::string> system;
  for (const StepFile& file : SystemProcedureFiles(kind)) system.push_back(file.name);
  out << "  Full install:\n"
      << "    1. 'allow updates' switched on where it is off\n"
      << "    2. repository in database VUDI: a new one from REPBASE.DLL, or an upgrade tested with "
         "REPSET00.DLL and made with REPUPGR.DLL\n"
      << "    3. repository procedure sets: " << Joined(sets)
      << " (set 10 between REPPRE10.DLL and REPPOS10.DLL)\n"
      << "    4. system procedures in " << SystemProcedureDatabase(kind) << ": " << Joined(system) << "\n"
      << "    5. bookshop demonstration data in VUDI: DEMODATA.DLL\n"
      << "    6. Querion procedures: " << Joined(Names(QuerionFiles(kind))) << "\n"
      << "    7. Stavemark procedures: " << StavemarkInstallFile(kind) << "\n"
      << "    8. 'allow updates' switched off again\n";
}

void WriteUninstall(std::ostream& out, int kind) {
  out << "  Uninstall:\n"
      << "    1. repository: database VUDI and login VUDI dropped, the system procedures of "
      << Joined(Names(RepositoryDropFiles(kind))) << " dropped from " << SystemProcedureDatabase(kind) << "\n"
      << "    2. Querion procedures: the names of " << Joined(Names(QuerionFiles(kind))) << " dropped\n"
      << "    3. Stavemark procedures: the names of " << StavemarkDropFile(kind) << " dropped\n";
}

// The client library is initialised before the server list is walked. The same buffer is refilled
// for each server, so an entry must be printed before the next call.
void WriteServers(std::ostream& out) {
  out << "Servers of freetds.conf:\n";
  Sql().initOpenClient(0, 2);
  char entry[512] = {};
  int source = 0;
  char path[512] = {};
  int count = 0;
  for (int more = Sql().getFirstServer(entry, &source, 0, path); more; more = Sql().getNextServer(entry)) {
    // At most 64 characters are taken, stopping at the first null, so an entry that fills its
    // field without a terminator still prints within bounds.
    out << "  " << std::string(entry, strnlen(entry, 64)) << "\n";
    ++count;
  }
  if (count == 0) out << "  (none)\n";
}

}  // namespace

// Collects the files of every kind in order of first use. Several kinds share files, so a name is
// added once, at its first appearance.
std::vector<std::string> ProgramDataFiles() {
  std::vector<std::string> files = {"REPBASE.DLL", "REPUPGR.DLL", "REPSET00.DLL"};
  // Seeded with the three files already in the list, so that add does not repeat them.
  std::set<std::string> seen(files.begin(), files.end());
  const auto add = [&](const std::string& name) {
    // The insert reports whether the name was new; the set gives the test and the vector keeps the
    // order.
    if (seen.insert(name).second) files.push_back(name);
  };
  for (const KindName& kind : kKinds)
    for (int number = 1; number <= 11; ++number) add(RepositorySetFile(number, kind.kind));
  add("REPPRE10.DLL");
  add("REPPOS10.DLL");
  add("DEMODATA.DLL");
  for (const KindName& kind : kKinds) {
    for (const StepFile& file : SystemProcedureFiles(kind.kind)) add(file.name);
    for (const char* file : QuerionFiles(kind.kind)) add(file);
    add(StavemarkInstallFile(kind.kind));
    add(StavemarkDropFile(kind.kind));
  }
  return files;
}

// Works through stages, each returning early with its reason in what. The flag found is set once a
// path is known and reads only after the format has been accepted, so reads implies found.
DataFileCheck CheckDataFile(const std::string& name) {
  DataFileCheck check;
  check.name = name;
  const std::string path = FindDataFile(name.c_str());
  if (path.empty()) {
    check.what = "missing";
    return check;
  }
  check.found = true;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    check.what = std::string("cannot be read: ") + std::strerror(errno);
    return check;
  }
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    check.what = "cannot be read";
    return check;
  }
  // The limit itself is allowed: a file of exactly kDataFileLimit bytes goes on to be parsed.
  if (text.size() > kDataFileLimit) {
    check.what = "format error: larger than 65,535 bytes";
    return check;
  }
  // Decodes the text in place. Both parsers below work on the decoded bytes, so this must come
  // first.
  Descramble(text.data(), text.size());
  // The name alone selects the parser. A script has no format test, so it counts as reading
  // whatever its number of batches.
  if (IsScript(name)) {
    check.reads = true;
    check.what = "script of " + std::to_string(SplitScript(text).size()) + " batches";
    return check;
  }
  std::vector<ProcSetEntry> names;
  std::vector<std::string_view> texts;
  size_t start = 0;
  // The first parse sets start to where the texts begin, and the second needs that offset and the
  // number of names, so their order matters.
  if (!ParseProcSetNames(text, &names, &start) || !ParseProcSetTexts(text, start, names.size(), &texts)) {
    check.what = "format error: not a procedure set";
    return check;
  }
  check.reads = true;
  check.what = "procedure set of " + std::to_string(names.size()) + " procedures";
  return check;
}

bool WritePlan(std::ostream& out) {
  out << "srvsetup headless plan: no server is connected.\n\nData files:\n";
  bool complete = true;
  for (const std::string& name : ProgramDataFiles()) {
    const DataFileCheck check = CheckDataFile(name);
    // The check runs before this line, so every file is reported even after one has failed.
    complete = complete && check.reads;
    // Pads names to 14 columns: REPBASE.DLL has 11 characters and gets 3 spaces. A name of 14 or
    // more still gets one.
    out << "  " << name << std::string(name.size() < 14 ? 14 - name.size() : 1, ' ')
        << (!check.found  ? ""
            : check.reads ? "found, reads: "
                          : "found, damaged: ")
        << check.what << "\n";
  }
  out << "\n";
  WriteServers(out);
  for (const KindName& kind : kKinds) {
    out << "\n" << kind.name << " (kind " << kind.kind << "):\n";
    WriteInstall(out, kind.kind);
    WriteUninstall(out, kind.kind);
  }
  out << "\n"
      << (complete ? "Every data file is present and reads." : "Some data files are missing or damaged.")
      << "\n";
  return complete;
}

}  // namespace srvsetup
