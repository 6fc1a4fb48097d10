// A current connection to a tdsfake server of a chosen kind with a
// catalogue behind it, and a working directory for data files made by the
// data-file builders.
#pragma once

#include <string>
#include <vector>

#include "data_file_source.h"
#include "fake_catalogue.h"
#include "fake_server_fixture.h"

class EngineTest : public SetupServerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connects as sa to a server of `kind` and makes it current; the
  // requests of the login are forgotten.
  void ConnectKind(int kind);
  // Writes the scrambled data file `name` holding `plain`.
  void WriteDataFile(const std::string& name, const std::string& plain);
  void WriteProcSet(const std::string& name, const std::vector<srvsetup::NamedProcedure>& procedures);
  // The language requests sent since the connection was made.
  std::vector<std::string> Sent() const { return server.LanguageTexts(); }
  // The texts of the boxes shown.
  std::vector<std::string> BoxTexts() const;

  FakeCatalogue catalogue;
  srvsetup::CServerConnection* connection = nullptr;

 private:
  std::string previousDirectory_;
};

// A procedure named `name` with a one-line body.
srvsetup::NamedProcedure Procedure(const std::string& name);
