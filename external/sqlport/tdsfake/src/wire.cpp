/*
 * Moves messages over the socket and translates between text cells and their wire bytes. Incoming
 * packets are joined into one body; outgoing tokens collect in the writer's buffer and are cut
 * into packets only when FlushFull, SendPart or Finish runs. Each reply must end with Finish,
 * which marks the last packet and restarts the numbering. Column formats and values both take
 * their type from WireType, so a format must be written before its values and from the same
 * columns.
 */
#include "wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "values.h"

namespace tdsfake {
namespace {

// Includes the header, so a full packet carries 504 bytes of content.
constexpr size_t kPacketSize = 512;
constexpr size_t kHeaderSize = 8;
constexpr size_t kSendChunk = 32 * 1024;

// LengthBytes and FixedSize in session.cpp use the same codes as plain numbers and must stay in
// step with these.
enum : uint8_t {
  kInt1 = 0x30,
  kInt2 = 0x34,
  kInt4 = 0x38,
  kIntN = 0x26,
  kBit = 0x32,
  kChar = 0x2F,
  kVarChar = 0x27,
  kText = 0x23,
  kDateTime = 0x3D,
  kDateTime4 = 0x3A,
  kDateTimeN = 0x6F,
  kNumeric = 0x6C,
  kDecimal = 0x6A,
  kMoney = 0x3C,
  kMoney4 = 0x7A,
  kMoneyN = 0x6E,
  kFloat8 = 0x3E,
  kReal = 0x3B,
  kFloatN = 0x6D,
};

// recv may return less than asked, so it loops. A connection closed by the peer returns 0 and
// counts as failure, even partway through.
bool ReadExactly(int socket, char* data, size_t length) {
  while (length > 0) {
    ssize_t n = recv(socket, data, length, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int socket, const char* data, size_t length) {
  while (length > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the whole process.
    ssize_t n = send(socket, data, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// The type code a column goes on the wire with, and its length byte.
uint8_t WireType(const Column& column, int& length) {
  length = 0;
  switch (column.type) {
    case ColumnType::Int:
      length = 4;
      // The nullable form carries a length byte, where 0 can stand for NULL. The plain form has no
      // room for that.
      return column.nullable ? kIntN : kInt4;
    case ColumnType::SmallInt:
      length = 2;
      return column.nullable ? kIntN : kInt2;
    case ColumnType::TinyInt:
      length = 1;
      return column.nullable ? kIntN : kInt1;
    case ColumnType::Bit:
      // Has no nullable form and leaves length at 0; Value sets it to 1.
      return kBit;
    case ColumnType::Char:
      length = column.size;
      return kChar;
    case ColumnType::VarChar:
      length = column.size;
      return kVarChar;
    case ColumnType::Text:
      length = 0x7FFFFFFF;
      return kText;
    case ColumnType::DateTime:
      length = 8;
      return column.nullable ? kDateTimeN : kDateTime;
    case ColumnType::SmallDateTime:
      length = 4;
      return column.nullable ? kDateTimeN : kDateTime4;
    case ColumnType::Numeric:
      length = NumericBytes(column.precision);
      return kNumeric;
    case ColumnType::Money:
      length = 8;
      return column.nullable ? kMoneyN : kMoney;
  }
  return kVarChar;
}

// Text falls under the default although its data length has four bytes: its first byte is the
// length of the text pointer, and 0 there means NULL.
bool HasLengthByte(uint8_t type) {
  switch (type) {
    case kInt1:
    case kInt2:
    case kInt4:
    case kBit:
    case kDateTime:
    case kDateTime4:
    case kMoney:
    case kMoney4:
    case kFloat8:
    case kReal:
      return false;
    default:
      return true;
  }
}

std::string LittleEndian(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Starts at the last byte, the highest one. Empty data gives 0.
uint64_t ReadLittleEndian(const std::string& data) {
  uint64_t value = 0;
  for (size_t i = data.size(); i-- > 0;) value = (value << 8) | static_cast<uint8_t>(data[i]);
  return value;
}

}  // namespace

// Joins packets until one has the last-packet bit set. The length in the header is big-endian,
// unlike the integers in the tokens, and includes the header itself.
bool ReadMessage(int socket, uint8_t& type, std::string& body) {
  body.clear();
  for (;;) {
    unsigned char header[kHeaderSize];
    if (!ReadExactly(socket, reinterpret_cast<char*>(header), kHeaderSize)) return false;
    size_t length = (static_cast<size_t>(header[2]) << 8) | header[3];
    // Without this check the subtraction below would wrap to a huge size.
    if (length < kHeaderSize) return false;
    type = header[0];
    size_t start = body.size();
    body.resize(start + length - kHeaderSize);
    if (!ReadExactly(socket, body.data() + start, length - kHeaderSize)) return false;
    if (header[1] & 0x01) return true;
  }
}

// Also true when the peer has hung up, which the next read then reports. With 0 milliseconds it
// does not wait.
bool Readable(int socket, int milliseconds) {
  pollfd item{socket, POLLIN, 0};
  int ready;
  do ready = poll(&item, 1, milliseconds);
  while (ready < 0 && errno == EINTR);
  return ready > 0;
}

void ReplyWriter::Int16(uint16_t value) { buffer_ += LittleEndian(value, 2); }
void ReplyWriter::Int32(uint32_t value) { buffer_ += LittleEndian(value, 4); }

// Cuts the data into packets and writes them together: 1000 bytes become packets with 504 and 496
// bytes of content. The loop runs once even for no data, so Finish can end a message whose content
// has already gone.
bool ReplyWriter::Send(const char* data, size_t length, bool last) {
  std::string out;
  out.reserve(length + (length / (kPacketSize - kHeaderSize) + 1) * kHeaderSize);
  do {
    size_t part = length < kPacketSize - kHeaderSize ? length : kPacketSize - kHeaderSize;
    bool final = last && part == length;
    size_t total = part + kHeaderSize;
    out += static_cast<char>(kPacketReply);
    out += static_cast<char>(final ? 1 : 0);
    out += static_cast<char>(total >> 8);
    out += static_cast<char>(total & 0xFF);
    // The explicit length is needed because a plain C string would end at the first zero.
    out += std::string("\0\0", 2);
    out += static_cast<char>(packetNumber_++);
    out += '\0';
    out.append(data, part);
    data += part;
    length -= part;
  } while (length > 0);
  return WriteAll(socket_, out.data(), out.size());
}

// Sends whole packets only and keeps the rest for later: of 32768 bytes, 65 packets take 32760 and
// 8 remain.
bool ReplyWriter::FlushFull() {
  if (buffer_.size() < kSendChunk) return true;
  size_t payload = kPacketSize - kHeaderSize;
  size_t whole = buffer_.size() / payload * payload;
  bool ok = Send(buffer_.data(), whole, false);
  buffer_.erase(0, whole);
  return ok;
}

// Sends everything, even a short packet, but leaves the message open for more.
bool ReplyWriter::SendPart() {
  bool ok = Send(buffer_.data(), buffer_.size(), false);
  buffer_.clear();
  return ok;
}

bool ReplyWriter::Finish() {
  bool ok = Send(buffer_.data(), buffer_.size(), true);
  buffer_.clear();
  // Each message numbers its packets from 1.
  packetNumber_ = 1;
  return ok;
}

void ReplyWriter::Done(uint8_t token, uint16_t status, int32_t count) {
  Byte(token);
  Int16(status);
  Int16(0);
  Int32(static_cast<uint32_t>(count));
}

void ReplyWriter::Message(bool error, const tdsfake::Message& message) {
  const std::string server = "tdsfake";
  // The cut keeps the text and the token within their 16-bit lengths.
  std::string text = message.text.substr(0, 1024);
  Byte(error ? 0xAA : 0xAB);
  // Counts everything after this field: "Login failed." with the seven-letter server name gives
  // 32.
  Int16(static_cast<uint16_t>(4 + 1 + 1 + 2 + text.size() + 1 + server.size() + 1 + 2));
  Int32(static_cast<uint32_t>(message.number));
  Byte(static_cast<uint8_t>(message.state));
  Byte(static_cast<uint8_t>(message.severity));
  Int16(static_cast<uint16_t>(text.size()));
  Bytes(text);
  Byte(static_cast<uint8_t>(server.size()));
  Bytes(server);
  // An empty procedure name, counted as one byte in the length above.
  Byte(0);
  Int16(static_cast<uint16_t>(message.line));
}

// Both names have one-byte lengths, so neither may exceed 255 bytes.
void ReplyWriter::EnvChange(uint8_t type, const std::string& now, const std::string& before) {
  Byte(0xE3);
  Int16(static_cast<uint16_t>(1 + 1 + now.size() + 1 + before.size()));
  Byte(type);
  Byte(static_cast<uint8_t>(now.size()));
  Bytes(now);
  Byte(static_cast<uint8_t>(before.size()));
  Bytes(before);
}

void ReplyWriter::LoginAck(bool accepted) {
  const std::string name = "SQL Server";
  Byte(0xAD);
  Int16(static_cast<uint16_t>(1 + 4 + 1 + name.size() + 4));
  Byte(accepted ? 5 : 6);
  Bytes(std::string("\x05\x00\x00\x00", 4));
  Byte(static_cast<uint8_t>(name.size()));
  Bytes(name);
  Bytes(std::string("\x0b\x00\x00\x00", 4));
}

// Takes the bytes without marker and length, just as Capabilities returns them.
void ReplyWriter::Capability(const std::string& capabilities) {
  Byte(0xE2);
  Int16(static_cast<uint16_t>(capabilities.size()));
  Bytes(capabilities);
}

void ReplyWriter::ReturnStatus(int32_t status) {
  Byte(0x79);
  Int32(static_cast<uint32_t>(status));
}

// Shared by row and parameter formats; only text columns of a row get the table name, here empty.
void ReplyWriter::Format(const Column& column, const std::string& name, uint8_t status, bool withTable) {
  int length = 0;
  uint8_t type = WireType(column, length);
  Byte(static_cast<uint8_t>(name.size()));
  Bytes(name);
  Byte(status);
  Int32(0);  // user type
  Byte(type);
  if (type == kText) {
    Int32(static_cast<uint32_t>(length));
    if (withTable) Int16(0);
  } else if (HasLengthByte(type)) {
    Byte(static_cast<uint8_t>(length));
  }
  if (type == kNumeric) {
    Byte(static_cast<uint8_t>(column.precision));
    Byte(static_cast<uint8_t>(column.scale));
  }
  Byte(0);  // locale
}

void ReplyWriter::RowFormat(const std::vector<Column>& columns) {
  // The token's length comes before its content, so the content is built in a second writer first.
  ReplyWriter format(socket_);
  format.Int16(static_cast<uint16_t>(columns.size()));
  for (const Column& column : columns)
    format.Format(column, column.name, column.nullable ? 0x20 : 0x00, true);
  Byte(0xEE);
  Int16(static_cast<uint16_t>(format.buffer_.size()));
  Bytes(format.buffer_);
}

// Must write exactly what Format announced for the column, since the client reads the bytes by
// that format.
void ReplyWriter::Value(const Column& column, const Cell& cell) {
  int length = 0;
  uint8_t type = WireType(column, length);
  const std::string text = cell.value_or("");
  // Types without a length byte cannot show NULL. Their empty text becomes 0 below, or 1 January
  // 1900 for a date.
  bool null = !cell.has_value() && type != kBit && HasLengthByte(type);
  if (null) {
    Byte(0);
    return;
  }
  switch (column.type) {
    case ColumnType::Int:
    case ColumnType::SmallInt:
    case ColumnType::TinyInt:
    case ColumnType::Bit: {
      if (type == kBit) length = 1;
      if (HasLengthByte(type)) Byte(static_cast<uint8_t>(length));
      // Negative numbers keep their two's complement bytes: -2 as a SmallInt is FE FF.
      Bytes(LittleEndian(static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10)), length));
      return;
    }
    case ColumnType::Char:
    case ColumnType::VarChar: {
      // A length of 0 would read as NULL, so an empty string is sent as one space.
      std::string value = text.empty() ? " " : text.substr(0, static_cast<size_t>(column.size));
      if (column.type == ColumnType::Char) value.resize(static_cast<size_t>(column.size), ' ');
      Byte(static_cast<uint8_t>(value.size()));
      Bytes(value);
      return;
    }
    case ColumnType::Text:
      // A pointer length other than 0 marks the value as not NULL, even when the text is empty.
      Byte(16);
      Bytes(std::string(16, '\x01'));  // text pointer
      Bytes(std::string(8, '\0'));     // timestamp
      Int32(static_cast<uint32_t>(text.size()));
      Bytes(text);
      return;
    case ColumnType::DateTime:
    case ColumnType::SmallDateTime: {
      DateTimeValue value;
      ParseDateTime(text, value);
      if (HasLengthByte(type)) Byte(static_cast<uint8_t>(length));
      if (length == 8) {
        Int32(static_cast<uint32_t>(value.days));
        Int32(value.ticks);
      } else {
        Int16(static_cast<uint16_t>(value.days));
        // The short form counts minutes of 18000 ticks, and adding half of that rounds: 12:30:30
        // becomes minute 751, 12:31.
        Int16(static_cast<uint16_t>((value.ticks + 9000) / 18000));
      }
      return;
    }
    case ColumnType::Numeric: {
      bool negative = false;
      unsigned __int128 magnitude = 0;
      ParseScaled(text, column.scale, negative, magnitude);
      Byte(static_cast<uint8_t>(length));
      Byte(negative ? 1 : 0);
      std::string digits;
      // The magnitude goes highest byte first and fills the announced width with leading zeros:
      // 12.34 with scale 2 is 1234 and ends in 04 D2.
      for (int i = 0; i < length - 1; ++i) {
        digits.insert(digits.begin(), static_cast<char>(static_cast<uint8_t>(magnitude & 0xFF)));
        magnitude >>= 8;
      }
      Bytes(digits);
      return;
    }
    case ColumnType::Money: {
      bool negative = false;
      unsigned __int128 magnitude = 0;
      ParseScaled(text, 4, negative, magnitude);
      int64_t units = static_cast<int64_t>(magnitude) * (negative ? -1 : 1);
      if (HasLengthByte(type)) Byte(8);
      // Money counts ten-thousandths, so 1.5 is 15000. The high half goes first, though each half
      // is little-endian.
      Int32(static_cast<uint32_t>(static_cast<uint64_t>(units) >> 32));
      Int32(static_cast<uint32_t>(units));
      return;
    }
  }
}

void ReplyWriter::RowData(const std::vector<Column>& columns, const Row& row) {
  Byte(0xD1);
  // A row shorter than the columns is filled with NULL cells, and surplus cells are not sent.
  for (size_t i = 0; i < columns.size(); ++i) Value(columns[i], i < row.size() ? row[i] : Cell());
}

void ReplyWriter::ParamFormat(const std::vector<OutputValue>& values) {
  ReplyWriter format(socket_);
  format.Int16(static_cast<uint16_t>(values.size()));
  // Status 0x01 is the output mark, the same bit that ReadParamFormats tests.
  for (const OutputValue& value : values) format.Format(value.format, value.name, 0x01, false);
  Byte(0xEC);
  Int16(static_cast<uint16_t>(format.buffer_.size()));
  Bytes(format.buffer_);
}

// Carries no types or names, so it must follow ParamFormat for the same values.
void ReplyWriter::ParamData(const std::vector<OutputValue>& values) {
  Byte(0xD7);
  for (const OutputValue& value : values) Value(value.format, value.value);
}

// The reverse of Value, for parameters the client sent. The session sorts out NULL beforehand,
// since most types here turn empty data into a value.
Cell DecodeValue(uint8_t type, const std::string& data, int scale) {
  switch (type) {
    case kInt1:
      return std::to_string(static_cast<uint8_t>(ReadLittleEndian(data)));
    case kBit:
      return std::to_string(ReadLittleEndian(data) ? 1 : 0);
    case kInt2:
      return std::to_string(static_cast<int16_t>(ReadLittleEndian(data)));
    case kInt4:
      return std::to_string(static_cast<int32_t>(ReadLittleEndian(data)));
    // The size picks the type to cast to, which keeps the sign: FF FF is -1. One-byte integers are
    // unsigned.
    case kIntN:
      if (data.size() == 1) return std::to_string(static_cast<uint8_t>(ReadLittleEndian(data)));
      if (data.size() == 2) return std::to_string(static_cast<int16_t>(ReadLittleEndian(data)));
      if (data.size() == 8) return std::to_string(static_cast<int64_t>(ReadLittleEndian(data)));
      return std::to_string(static_cast<int32_t>(ReadLittleEndian(data)));
    case kDateTime:
    case kDateTime4:
    case kDateTimeN: {
      DateTimeValue value;
      if (data.size() == 8) {
        value.days = static_cast<int32_t>(ReadLittleEndian(data.substr(0, 4)));
        value.ticks = static_cast<uint32_t>(ReadLittleEndian(data.substr(4, 4)));
      } else if (data.size() == 4) {
        value.days = static_cast<int32_t>(ReadLittleEndian(data.substr(0, 2)));
        // Minutes back to ticks, 18000 each.
        value.ticks = static_cast<uint32_t>(ReadLittleEndian(data.substr(2, 2))) * 18000;
      }
      return FormatDateTime(value);
    }
    case kMoney:
    case kMoneyN:
    case kMoney4: {
      int64_t units;
      // Eight bytes hold the high half first, as Value writes them; four bytes are one signed
      // number.
      if (data.size() == 8)
        units = static_cast<int64_t>((ReadLittleEndian(data.substr(0, 4)) << 32) |
                                     ReadLittleEndian(data.substr(4, 4)));
      else
        units = static_cast<int32_t>(ReadLittleEndian(data));
      bool negative = units < 0;
      return FormatScaled(negative, static_cast<unsigned __int128>(negative ? -units : units), 4);
    }
    case kFloat8:
    case kReal:
    case kFloatN: {
      double value = 0;
      if (data.size() == 8) {
        uint64_t bits = ReadLittleEndian(data);
        std::memcpy(&value, &bits, sizeof value);
      } else if (data.size() == 4) {
        uint32_t bits = static_cast<uint32_t>(ReadLittleEndian(data));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        value = f;
      }
      char buffer[64];
      // Six significant digits hide the noise of widening a float: 0.1 prints as "0.1".
      std::snprintf(buffer, sizeof buffer, "%g", value);
      return std::string(buffer);
    }
    case kNumeric:
    case kDecimal: {
      if (data.empty()) return Cell();
      unsigned __int128 magnitude = 0;
      // Byte 0 is the sign, so the magnitude starts at 1: 00 04 D2 with scale 2 gives "12.34".
      for (size_t i = 1; i < data.size(); ++i) magnitude = (magnitude << 8) | static_cast<uint8_t>(data[i]);
      return FormatScaled(data[0] != 0, magnitude, scale);
    }
    // Character and text data are already in their text form.
    default:
      return data;
  }
}

}  // namespace tdsfake
