// Scripts and procedure sets read whole, checked, then sent.
#include "data_file_runs.h"

#include <string>
#include <vector>

#include "data_file_formats.h"
#include "data_file_read.h"
#include "exec_batch.h"
#include "install_state.h"
#include "procedures.h"
#include "progress_dialog.h"

namespace srvsetup {

bool RunScriptFile(const char* file) {
  std::string text;
  if (!ReadDataFile(file, true, &text)) return false;
  DBPROCESS* connection = CurrentHandle();
  for (std::string_view piece : SplitScript(text)) {
    StepProgress();
    if (piece.size() > kShortBatchLimit) ExecBatch(connection, std::string(piece).c_str(), true);
  }
  return true;
}

int32_t CountScriptBatches(const char* file) {
  std::string text;
  if (!ReadDataFile(file, false, &text)) return 0;
  const auto pieces = SplitScript(text);
  for (size_t i = 0; i < pieces.size(); ++i) AnimateProgress();
  return static_cast<int32_t>(pieces.size());
}

bool RunProcSetFile(const char* file) {
  std::string text;
  if (!ReadDataFile(file, true, &text)) return false;
  std::vector<ProcSetEntry> table;
  std::vector<std::string_view> texts;
  size_t textsStart = 0;
  // The whole file is checked before anything is dropped, so that a damaged
  // set leaves the server as it was.
  if (!ParseProcSetNames(text, &table, &textsStart) ||
      !ParseProcSetTexts(text, textsStart, table.size(), &texts)) {
    ReportFormatError();
    return false;
  }
  return CreateProcedures(table, texts);
}

int32_t ReadProcSetCount(const char* file) {
  std::string start;
  if (!ReadDataFileStart(file, 10, &start)) return 0;
  return LeadingNumber(start);
}

}  // namespace srvsetup
