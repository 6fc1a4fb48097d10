// A tdsfake server named SRV in a private client configuration, with a
// fresh session, messages window and handler state for each test.
#pragma once

#include <gtest/gtest.h>
#include <tdsfake/tdsfake.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>

#include <string>

#include "messages_window.h"
#include "server_connection.h"

class SetupServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Scripts the kind query to answer `kind` and the repository query 0.
  void AnswerKind(int kind);
  // Scripts the administrator role query of Sybase servers.
  void AnswerRole(int role);
  // A connection made with Connect and Accept, not listed.
  srvsetup::CServerConnection* ConnectAs(const char* user, const char* password);

  tdsfake::Server server;
  std::string directory;
  srvsetup::CMessagesWnd* messages = nullptr;
  win::testing::ScriptedMessageBoxes boxes;
};

// A one-column integer result set.
tdsfake::ResultSet IntegerRow(int value);
