// The install run, the OK action of the installation page: its steps in
// order, each skipped while the install error state is set, the resume
// record written after each step that ends without it.
#include <win/kernel.h>

#include <cstdio>
#include <string>
#include <vector>

#include "allow_updates.h"
#include "data_file_runs.h"
#include "exec_batch.h"
#include "install_dialog.h"
#include "install_files.h"
#include "install_state.h"
#include "log_progress.h"
#include "messages_window.h"
#include "program_strings.h"
#include "progress_dialog.h"
#include "repository_login.h"
#include "server_events.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {

// Carries out one press of OK on the installation page. Run settles the choices, asks its
// questions, then calls the product steps in a fixed order: repository, bookshop, Querion,
// Stavemark. The steps share the install error state, which stops the later ones, and the page's
// pending_ array, which records finished repository steps. After each success a resume record is
// saved with the work still to do, so a later run can continue there. An incompatible repository
// is kept apart from an error, so Querion and Stavemark can still be installed.
class InstallRun {
 public:
  explicit InstallRun(CInstallDlg& page) : page_(page), state_(TheInstallState()) {}
  // False when nothing was chosen: the page stays.
  bool Run();

 private:
  using Choices = CInstallDlg::Choices;

  bool Error() const { return state_.error; }
  bool UseDatabase(const char* name);
  void AskUpdates();
  bool AskSpace();
  void RepositorySteps();
  bool RunCompatibilityTest(const char* text);
  bool NewRepositoryBase();
  void RepositorySet(int number);
  void SystemProcedures();
  void RepositoryData();
  void Bookshop();
  void Querion();
  void Stavemark();
  void AddRepositoryUser();
  void FinalMessage();
  // Saves the record with `values` after a step that ended without error.
  void SaveAfterStep(const Choices& values) {
    // After an error the last good record stays in place, and that is where a resume starts.
    if (!Error()) page_.SaveResume(values, page_.refTypPresent_);
  }
  int Box(const char* text, UINT flags) {
    return ::MessageBox(TheSession().backdrop, text, kBoxCaption, flags);
  }

  CInstallDlg& page_;
  // Shared with the code that runs the files: the steps test its error flag after such calls
  // without setting it themselves.
  InstallState& state_;
  // A copy of the page's choices, taken after the questions; the product steps work from it.
  Choices chosen_;
  // The product being worked on, so that FinalMessage can name where an error occurred.
  CString component_;
  bool querionInstalled_ = false, stavemarkInstalled_ = false;
  // Set by a failed compatibility test. It holds back the repository and the bookshop but not the
  // other two products.
  bool incompatible_ = false;
  // The login request for a new repository succeeded in this run.
  bool newLogin_ = false;
  // Copied from newLogin_ only once the system procedures are in place; it decides whether the
  // user is told of the login.
  bool showLogin_ = false;
};

// Switches the connection for the steps that follow, which use unqualified names. A failure is
// shown and put in the error state, so callers can simply return.
bool InstallRun::UseDatabase(const char* name) {
  if (Sql().useDb(CurrentHandle(), name, 0) == 1) return true;
  char text[96];
  std::snprintf(text, sizeof text, "You cannot use database %s !", name);
  ShowEngineError(text);
  state_.error = true;
  return false;
}

// Changes the page's choices, so it must run before they are copied to chosen_. A No removes that
// product and leaves the others.
void InstallRun::AskUpdates() {
  Choices& choices = page_.choices_;
  if (choices.repository && page_.repositoryInstalled_ &&
      Box("The Tavrel Repository is already installed.\r\n       Update its procedures ?",
          MB_YESNO | MB_ICONQUESTION) == IDNO)
    choices.repository = 0;
  if (choices.querion && querionInstalled_ &&
      Box("The Querion procedures are already installed.\r\n          Update these procedures ?",
          MB_YESNO | MB_ICONQUESTION) == IDNO)
    choices.querion = 0;
  if (choices.stavemark && stavemarkInstalled_ &&
      Box("The Stavemark procedures are already installed.\r\n          Update these procedures ?",
          MB_YESNO | MB_ICONQUESTION) == IDNO)
    choices.stavemark = 0;
}

// Adds up the megabytes for the chosen products. First installs of all three need 2 + 1 + 2 = 5 of
// data and 2 + 1 + 2 = 5 of log; updates of all three need 3 and 3 + 2 + 4 = 9.
bool InstallRun::AskSpace() {
  Choices& choices = page_.choices_;
  int data = 0, log = 0;
  if (choices.querion) {
    data += querionInstalled_ ? 1 : 2;
    log += querionInstalled_ ? 3 : 2;
  }
  if (choices.stavemark) {
    data += 1;
    log += stavemarkInstalled_ ? 2 : 1;
  }
  if (choices.repository) {
    data += page_.repositoryInstalled_ ? 1 : 2;
    log += page_.repositoryInstalled_ ? 4 : 2;
  }
  // The bookshop adds nothing to the sums, so choosing it alone skips both the question and the
  // progress window.
  if (data + log == 0) return true;
  char text[512];
  std::snprintf(
      text, sizeof text,
      "Installation requires free space available in %s\r\n   - %d MB of free data space is necessary\r\n"
      "   - %d MB of free log space is necessary\r\nIf there is less space available, installation may "
      "fail. Proceed ?",
      SystemProcedureDatabase(page_.kind_), data, log);
  if (Box(text, MB_YESNO | MB_ICONQUESTION) == IDNO) {
    // A No empties every choice, the bookshop included, so that chosen_ is empty and no product
    // step runs.
    choices = Choices();
    return false;
  }
  CProgressDlg::Open();
  return true;
}

// The return value tells only whether something had been chosen: it is true after a failed install
// as well, because the outcome has been shown by then.
bool InstallRun::Run() {
  // 1. The choices, flags and pending steps.
  if (page_.resume_) {
    // A resume takes its choices and pending steps from the record, since the boxes were not
    // filled in.
    page_.LoadResume();
  } else {
    page_.choices_ = {page_.Checked(kRepositoryBox), page_.Checked(kBookshopBox), page_.Checked(kQuerionBox),
                      page_.Checked(kStavemarkBox)};
    // Assumes the column is there, which makes RepositoryData do nothing unless the query below
    // finds otherwise.
    page_.refTypPresent_ = 1;
    // Marks the steps below kPendingReserved as still to do; each is cleared as it finishes.
    for (int step = 0; step < kPendingReserved; ++step) page_.pending_[step] = 1;
  }
  // 2. Nothing chosen.
  ::ShowWindow(page_.m_hWnd, SW_HIDE);
  if (!page_.choices_.any()) {
    Box("                       No selection !", MB_OK | MB_ICONWARNING);
    if (page_.mode_ == kInstallShown) ::ShowWindow(page_.m_hWnd, SW_SHOW);
    return false;
  }
  // 3. to 6. What is installed, the questions and the space.
  querionInstalled_ = page_.SystemProcExists("sp_a_returnalltype");
  stavemarkInstalled_ = page_.SystemProcExists("sp_a_spinfo");
  // On a resume these questions were already answered in the first run.
  if (!page_.resume_) AskUpdates();
  AskSpace();
  // Must be asked before the upgrade script runs, as it describes the old structures. A resume
  // keeps the recorded answer instead.
  if (!page_.resume_ && page_.choices_.repository && page_.repositoryInstalled_)
    page_.refTypPresent_ =
        QueryInteger(CurrentHandle(),
                     "select count(*) from VUDI..syscolumns where id = object_id ( 'VUDI..Ref' ) "
                     "and name = 'RefTyp'",
                     0) != 0;
  // Taken after both question steps, which may have removed choices.
  chosen_ = page_.choices_;
  // 7. 'allow updates'.
  state_.error = false;
  // Both flags are reset before the first server work, so that an earlier run's failure does not
  // stop this one.
  state_.requestFailed = false;
  EnableAllowUpdates();
  // 8. to 10. The repository.
  if (chosen_.repository) {
    component_ = "Tavrel Repository";
    LogProgress(page_.repositoryInstalled_ ? "Tavrel Repository procedures updating..."
                                           : "Tavrel Repository installation...");
    if (UseDatabase("VUDI")) {
      RepositorySteps();
      LogProgress(incompatible_
                      ? "Current repository and new procedures are incompatible !\r\nYou must uninstall the "
                        "Tavrel Repository and proceed to a complete installation.\r\n"
                  : Error() ? "Error during Tavrel Repository installation...\r\n\r\n"
                            : "Tavrel Repository installation successfully done...\r\n");
    }
    // Runs after the repository procedures because it calls one of them.
    if (!incompatible_ && !Error()) RepositoryData();
  }
  // 11. to 15. The bookshop, Querion and Stavemark, the repository user.
  if (!incompatible_ && !Error() && chosen_.bookshop) Bookshop();
  // The repository and bookshop steps may have left the connection in VUDI, while these procedures
  // belong in the system procedure database.
  if ((chosen_.querion || chosen_.stavemark) && !Error()) UseDatabase(SystemProcedureDatabase(page_.kind_));
  if (chosen_.querion && !Error()) Querion();
  if (chosen_.stavemark && !Error()) Stavemark();
  if (newLogin_) AddRepositoryUser();
  // 16. and 17. Clean-up and the outcome.
  if (state_.allowUpdatesSwitchedOn) SetAllowUpdates(false);
  CProgressDlg::Close();
  FinalMessage();
  return true;
}

// Runs the test set against the existing repository. A failure here is a finding and not an
// install error, so the error flag is cleared and incompatible_ set in its place.
bool InstallRun::RunCompatibilityTest(const char* text) {
  LogProgress(text);
  // Throughout the run a procedure set counts two progress units per procedure and a script one
  // per batch.
  if (CProgressDlg* progress = TheProgressDialog()) progress->SetRange(2 * ReadProcSetCount("REPSET00.DLL"));
  if (RunProcSetFile("REPSET00.DLL")) return true;
  incompatible_ = true;
  state_.error = false;
  return false;
}

// With the base still pending it is upgraded or created first. If a resumed run finds it done,
// only the compatibility test is repeated. Then the pending sets and the system procedures follow.
void InstallRun::RepositorySteps() {
  int32_t* pending = page_.pending_;
  if (pending[kPendingBase]) {
    if (page_.repositoryInstalled_) {
      if (!RunCompatibilityTest("Testing current repository compatibility with new procedures...")) return;
      LogProgress("Updating Tavrel Repository structures with data preservation...");
      if (CProgressDlg* progress = TheProgressDialog()) progress->SetRange(CountScriptBatches("REPUPGR.DLL"));
      // The muting must end right after the script, or messages of the later steps would be lost
      // too.
      Events().muted = true;
      RunScriptFile("REPUPGR.DLL");
      Events().muted = false;
    } else if (!NewRepositoryBase()) {
      return;
    }
    if (Error()) return;
    // Cleared before saving, because the record copies pending_; the other order would repeat the
    // base on a resume.
    pending[kPendingBase] = 0;
    SaveAfterStep(chosen_);
  } else if (!RunCompatibilityTest("Reading current repository compatibility with new procedures...")) {
    return;
  }
  // The slots 1 to 11 of pending carry the numbers of the sets. If set 6 fails, 1 to 5 are already
  // cleared and a resume begins with 6.
  for (int number = 1; number <= 11 && !Error(); ++number)
    if (pending[number]) RepositorySet(number);
  if (!Error() && pending[kPendingSystemProcedures]) SystemProcedures();
}

// Creates the login, then the structures, then the first rows and messages. Run has already
// switched to VUDI, which the unqualified table names rely on.
bool InstallRun::NewRepositoryBase() {
  DBPROCESS* connection = CurrentHandle();
  std::string problem;
  const std::string login = RepositoryLoginRequest(&problem);
  // An empty request means that none could be built; the reason goes to the messages window and
  // the run stops as an error.
  if (login.empty()) {
    if (CMessagesWnd* window = MessagesWindow()) window->AddLine(problem.c_str());
    state_.error = true;
    return false;
  }
  newLogin_ = ExecBatch(connection, login.c_str(), true);
  LogProgress("Creating types, rules and tables...");
  if (CProgressDlg* progress = TheProgressDialog()) progress->SetRange(CountScriptBatches("REPBASE.DLL"));
  Events().muted = true;
  RunScriptFile("REPBASE.DLL");
  Events().muted = false;
  if (Error()) return false;
  LogProgress("Inserting users and default values...");
  // Looks up the id of the login VUDI, so the login must have been created before this batch.
  ExecBatch(
      connection,
      "declare @Id smallint select @Id = suid from master..syslogins where name = 'VUDI' insert Usr ( IdUsr, "
      "SybUsrId, UsrNam, OpeGrtTyp, SybUsrNam, IdGrp ) values ( 'QVM', @Id, 'Meta model manager', -1, "
      "'VUDI', "
      "0 )",
      true);
  ExecBatch(connection,
            "insert Usr ( IdUsr, SybUsrId, UsrNam, OpeGrtTyp, SybUsrNam, IdGrp ) values ( 'EVY', 0, "
            "'Everybody', 1, "
            "'Unknown', 0 )",
            true);
  // Starts the 'Id' row at 1. The page's constructor later reads this row to see whether the ids
  // have passed 9999.
  ExecBatch(connection,
            "insert Parms ( Lib, IntVal, CarVal, Trash1, Trash2, Trash3, Trash4, Trash5, Trash6 ) values ( "
            "'Id', 1, "
            "'', '', '', '', '', '', '' )",
            true);
  LogProgress("Adding messages...");
  AddRepositoryMessages(connection);
  return true;
}

void InstallRun::RepositorySet(int number) {
  char label[64];
  std::snprintf(label, sizeof label, "Creating stored procedures [ set #%d / 11 ]...", number);
  LogProgress(label);
  const std::string file = RepositorySetFile(number, page_.kind_);
  CProgressDlg* progress = TheProgressDialog();
  // Set 10 needs a script before and one after it. Each part runs only if the one before it
  // succeeded, and the progress range covers the three together.
  if (number == 10) {
    if (progress)
      progress->SetRange(2 * ReadProcSetCount(file.c_str()) + CountScriptBatches("REPPRE10.DLL") +
                         CountScriptBatches("REPPOS10.DLL"));
    if (RunScriptFile("REPPRE10.DLL") && !Error() && RunProcSetFile(file.c_str()) && !Error())
      RunScriptFile("REPPOS10.DLL");
  } else {
    if (progress) progress->SetRange(2 * ReadProcSetCount(file.c_str()));
    RunProcSetFile(file.c_str());
  }
  // On an error the step stays pending, so a resume runs the whole set again.
  if (Error()) return;
  page_.pending_[number] = 0;
  SaveAfterStep(chosen_);
}

// Runs the kind's files in the listed order, stopping at the first failure. It leaves the
// connection in the system procedure database.
void InstallRun::SystemProcedures() {
  const bool sybase = IsSybaseKind(page_.kind_);
  if (!UseDatabase(SystemProcedureDatabase(page_.kind_))) return;
  LogProgress(sybase ? "Creating stored procedures in sybsystemprocs..."
                     : "Creating stored procedures in master...");
  const std::vector<StepFile> files = SystemProcedureFiles(page_.kind_);
  if (CProgressDlg* progress = TheProgressDialog()) {
    // For example, a set of 20 procedures and a script of 3 batches give 2 * 20 + 3 = 43 units.
    int32_t range = 0;
    for (const StepFile& file : files)
      range += file.script ? CountScriptBatches(file.name) : 2 * ReadProcSetCount(file.name);
    progress->SetRange(range);
  }
  for (size_t i = 0; i < files.size() && !Error(); ++i)
    if (!(files[i].script ? RunScriptFile(files[i].name) : RunProcSetFile(files[i].name))) break;
  if (Error()) return;
  showLogin_ = newLogin_;
  page_.pending_[kPendingSystemProcedures] = 0;
  SaveAfterStep(chosen_);
}

// Calls Ref_ComputeRefTyp for every row of Ref when the column RefTyp was absent before the
// update.
void InstallRun::RepositoryData() {
  if (page_.refTypPresent_) return;
  LogProgress("Updating repository data...");
  DBPROCESS* connection = CurrentHandle();
  std::vector<DBINT> ids;
  DBINT id = 0;
  // Reads all the ids first, because the connection must be done with these rows before it can
  // carry the procedure calls below.
  if (ExecBatch(connection, "select IdRef from VUDI..Ref", false))
    while (Sql().scanf(connection, nullptr, "%l", &id)) ids.push_back(id);
  RemoveIdleCallback(connection);
  if (CProgressDlg* progress = TheProgressDialog()) progress->SetRange(static_cast<int32_t>(ids.size()));
  for (DBINT idRef : ids) {
    DBINT status = 0;
    if (Sql().callProc(connection, "VUDI..Ref_ComputeRefTyp,@IdRef", &idRef, SYBINT4))
      Sql().endProc(connection, &status, SYBINT4);
    StepProgress();
  }
  Choices values = chosen_;
  // With its data done the repository is finished, so a resume goes on with the next product.
  values.repository = 0;
  SaveAfterStep(values);
}

void InstallRun::Bookshop() {
  // Opened here because AskSpace opens no progress window when the bookshop is the only choice.
  CProgressDlg* progress = CProgressDlg::Open();
  if (progress) progress->SetRange(CountScriptBatches("DEMODATA.DLL"));
  LogProgress("Bookshop installation...");
  component_ = "bookshop";
  if (UseDatabase("VUDI")) RunScriptFile("DEMODATA.DLL");
  LogProgress(Error() ? "Error during bookshop installation...\r\n"
                      : "bookshop installation successfully done...\r\n");
  Choices values = chosen_;
  // The repository comes earlier in the run, so it is finished too and both leave the record.
  values.repository = values.bookshop = 0;
  SaveAfterStep(values);
}

// Relies on Run having switched to the system procedure database. The files run in order until one
// fails.
void InstallRun::Querion() {
  LogProgress(querionInstalled_ ? "Updating Querion procedures..." : "Querion procedure installation...");
  component_ = "Querion";
  const std::vector<const char*> files = QuerionFiles(page_.kind_);
  if (CProgressDlg* progress = TheProgressDialog()) {
    int32_t range = 0;
    for (const char* file : files) range += 2 * ReadProcSetCount(file);
    progress->SetRange(range);
  }
  for (const char* file : files)
    if (Error() || !RunProcSetFile(file)) break;
  LogProgress(Error() ? "Error during Querion procedure installation...\r\n"
                      : "Querion procedure installation successfully done...\r\n");
  Choices values = chosen_;
  // Leaves Stavemark as the one choice that may remain in the record.
  values.repository = values.bookshop = values.querion = 0;
  SaveAfterStep(values);
}

void InstallRun::Stavemark() {
  LogProgress(stavemarkInstalled_ ? "Updating Stavemark procedures..."
                                  : "Stavemark procedure installation...");
  component_ = "Stavemark";
  const char* file = StavemarkInstallFile(page_.kind_);
  if (CProgressDlg* progress = TheProgressDialog()) progress->SetRange(2 * ReadProcSetCount(file));
  RunProcSetFile(file);
  LogProgress(Error() ? "Error during Stavemark procedure installation...\r\n"
                      : "Stavemark procedure installation successfully done...\r\n");
  // Stavemark is the last product, so the saved record has no choices left.
  SaveAfterStep(Choices());
}

// Gives the new login a user in QV_bookshop if that database exists and can be opened. It may
// leave the connection there, so it runs after the product steps.
void InstallRun::AddRepositoryUser() {
  DBPROCESS* connection = CurrentHandle();
  if (QueryInteger(connection, "select count (*) from master..sysdatabases where name = 'QV_bookshop'", 0) !=
          0 &&
      Sql().useDb(connection, "QV_bookshop", 0) == 1)
    ExecBatch(connection, "sp_adduser VUDI", true);
}

// An error names the component and keeps the record for a later resume. With nothing chosen, as
// after a No to the space question, no outcome box appears.
void InstallRun::FinalMessage() {
  if (Error()) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "An error occured during installation of\r\n%s. See messages and errors window.",
                  static_cast<const char*>(component_));
    Box(text, MB_OK | MB_ICONERROR);
  } else if (chosen_.any()) {
    if (incompatible_) {
      ::MessageBeep(MB_ICONINFORMATION);
      Box(chosen_.querion || chosen_.stavemark
              ? "Installation successfully done, except for new repository procedures,\r\nwhich are "
                "incompatible with "
                "the current repository.\r\n\r\nUninstall current repository and proceed to a full Tavrel "
                "Repository "
                "installation."
              : "New repository procedures are incompatible with the current repository.\r\n\r\nUninstall "
                "current "
                "repository and proceed to a full Tavrel Repository installation.",
          MB_OK | MB_ICONINFORMATION);
    } else {
      Box("Installation successfully done.", MB_OK | MB_ICONWARNING);
      // After a full success there is nothing left to resume; without this the page would offer a
      // reinstall next time.
      DeleteResumeRecord();
    }
  }
  if (showLogin_)
    Box("A user named VUDI has been created for the Tavrel Repository.", MB_OK | MB_ICONINFORMATION);
}

void CInstallDlg::RunInstall() {
  // Closes the page only if it was opened for the user and the run came from its button. In hidden
  // mode the creator ends it, after a resume OnInitDialog does, and with no selection it stays
  // open.
  if (InstallRun(*this).Run() && !ranFromRecord_ && mode_ == kInstallShown && m_hWnd) EndDialog(IDOK);
}

}  // namespace srvsetup
