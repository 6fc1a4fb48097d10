// The uninstallation page (dialog 117): removes the repository (database
// VUDI, its login and its system procedures), the Querion procedures and
// the Stavemark procedures, dropping the names that the install's
// procedure-set files list.
#pragma once

#include <mfc/dialog.h>
#include <sqlport/sqlport.h>

#include <string_view>

namespace srvsetup {

inline constexpr int kUninstallDialog = 117;
inline constexpr int kUninstallRepositoryBox = 1003;
inline constexpr int kUninstallQuerionBox = 1000;
inline constexpr int kUninstallStavemarkBox = 1001;

// Drops the procedures named in the procedure-set file `file` from the
// current database; a missing or damaged file, or a procedure still there
// after its drop, sets the install error state.
void RunDropSetFile(const char* file);
// Reads the count and the names of a descrambled procedure set (not their
// texts) and drops them.
void ParseDropSet(std::string_view text);

class CUninstallDlg : public CDialog {
 public:
  explicit CUninstallDlg(CWnd* parent);

  bool repositoryEnabled() const { return repositoryExists_ && repositoryFile_; }
  bool querionEnabled() const { return querionProcedure_ && querionFile_; }
  bool stavemarkEnabled() const { return stavemarkProcedure_ && stavemarkFile_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  bool UseDatabase(const char* name);
  void RemoveRepository();
  void RemoveQuerion();
  void RemoveStavemark();

  int kind_ = -1;
  DBPROCESS* connection_ = nullptr;
  bool repositoryExists_ = false, repositoryFile_ = false, querionFile_ = false, stavemarkFile_ = false;
  bool querionProcedure_ = false, stavemarkProcedure_ = false;
  const char* label_ = "";
};

// Registers template 117 (once).
void RegisterUninstallTemplate();

}  // namespace srvsetup
