/*
 * Gives each test a cleared install state, a scratch working directory and a catalogue that
 * answers the fake server's requests. Tests then call ConnectKind for a current connection and
 * write scrambled data files that relative paths can reach. Teardown runs in reverse, leaving the
 * directory before the base class deletes it.
 */
#include "engine_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "install_state.h"
#include "log_full_dialog.h"
#include "progress_dialog.h"
#include "resume_record.h"
#include "session.h"

using namespace srvsetup;

NamedProcedure Procedure(const std::string& name) {
  return {name, "create procedure " + name + "\r\nas\r\nselect 1\r\n"};
}

void EngineTest::SetUp() {
  SetupServerTest::SetUp();
  previousDirectory_ = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  TheInstallState() = InstallState();
  TheDumpDecision() = kDumpUndecided;
  TheSession().switchBacks.clear();
  DeleteResumeRecord();
  catalogue.Serve(server);
}

void EngineTest::TearDown() {
  CProgressDlg::Close();
  // Cleared first so the session never points at a connection that has been released.
  TheSession().current = nullptr;
  if (connection) connection->Release(TRUE);
  std::filesystem::current_path(previousDirectory_);
  SetupServerTest::TearDown();
}

void EngineTest::ConnectKind(int kind) {
  AnswerKind(kind);
  AnswerRole(1);
  // While accepting others, the catalogue would answer the kind and role queries with a bare done
  // reply, and the scripted rows would never be reached. The test's own setting is put back
  // afterwards.
  const bool accepting = catalogue.AcceptsOthers();
  catalogue.AcceptOthers(false);  // the kind and role rules come after the catalogue
  connection = ConnectAs("sa", "pw");
  connection->QueryServerKind();
  catalogue.AcceptOthers(accepting);
  TheSession().current = connection;
  server.ClearRequests();
}

void EngineTest::WriteDataFile(const std::string& name, const std::string& plain) {
  std::ofstream file(directory + "/" + name, std::ios::binary | std::ios::trunc);
  const std::string bytes = Scrambled(plain);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void EngineTest::WriteProcSet(const std::string& name, const std::vector<NamedProcedure>& procedures) {
  WriteDataFile(name, BuildProcSet(procedures));
}

std::vector<std::string> EngineTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes.boxes()) texts.push_back(box.text);
  return texts;
}
