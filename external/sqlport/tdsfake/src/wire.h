// TDS packets on a socket, and the tokens of the server's answers.
#pragma once

#include <tdsfake/tdsfake.h>

#include <cstdint>
#include <string>

namespace tdsfake {

constexpr uint8_t kPacketLanguage = 0x01;
constexpr uint8_t kPacketLogin = 0x02;
constexpr uint8_t kPacketRpc = 0x03;
constexpr uint8_t kPacketReply = 0x04;
constexpr uint8_t kPacketCancel = 0x06;
constexpr uint8_t kPacketNormal = 0x0F;

constexpr uint16_t kDoneMore = 0x01;
constexpr uint16_t kDoneError = 0x02;
constexpr uint16_t kDoneCount = 0x10;
constexpr uint16_t kDoneAttention = 0x20;

constexpr uint8_t kTokenDone = 0xFD;
constexpr uint8_t kTokenDoneProc = 0xFE;
constexpr uint8_t kTokenDoneInProc = 0xFF;

// Reads one whole (reassembled) client message; false when the connection
// ended. `type` receives the packet type.
bool ReadMessage(int socket, uint8_t& type, std::string& body);
// True when data waits on the socket within `milliseconds`.
bool Readable(int socket, int milliseconds);

// Collects the bytes of an answer and sends them as reply packets.
class ReplyWriter {
 public:
  explicit ReplyWriter(int socket) : socket_(socket) {}
  void Byte(uint8_t value) { buffer_ += static_cast<char>(value); }
  void Int16(uint16_t value);
  void Int32(uint32_t value);
  void Bytes(const std::string& value) { buffer_ += value; }
  // Sends the packets that are full; false when the socket failed.
  bool FlushFull();
  // Sends everything as the last packet of the answer.
  bool Finish();
  // Sends everything collected as packets that are not the last.
  bool SendPart();
  size_t size() const { return buffer_.size(); }
  const std::string& bytes() const { return buffer_; }

  void Done(uint8_t token, uint16_t status, int32_t count);
  void Message(bool error, const tdsfake::Message& message);
  void EnvChange(uint8_t type, const std::string& now, const std::string& before);
  void LoginAck(bool accepted);
  void Capability(const std::string& capabilities);
  void ReturnStatus(int32_t status);
  // ROWFMT and the rows of `columns`.
  void RowFormat(const std::vector<Column>& columns);
  void RowData(const std::vector<Column>& columns, const Row& row);
  void ParamFormat(const std::vector<OutputValue>& values);
  void ParamData(const std::vector<OutputValue>& values);

 private:
  bool Send(const char* data, size_t length, bool last);
  void Format(const Column& column, const std::string& name, uint8_t status, bool withTable);
  void Value(const Column& column, const Cell& cell);

  int socket_;
  std::string buffer_;
  uint8_t packetNumber_ = 1;
};

// Text form of a TDS value as the client sent it.
Cell DecodeValue(uint8_t type, const std::string& data, int scale);

}  // namespace tdsfake
