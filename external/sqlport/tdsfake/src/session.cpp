/*
 * Serves one client connection from login to hang-up. The first message must be a login that the
 * host accepts; after that each request is read whole, recorded with the host and answered before
 * the next is read, except that a long or delayed reply also watches for a cancel. A reply comes
 * from a matching rule of the host or, for language text, from a few built-in answers, and is then
 * played step by step into the writer. The writer's unsent bytes and the current database are the
 * state that lasts between requests.
 */
#include "session.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "reply_steps.h"

namespace tdsfake {
namespace {

// The length byte lies behind the padded field, so a body long enough to hold it also holds the
// field. The length is capped at the field's size: the user name starts at 31, has 30 bytes, and
// its length is at 61.
std::string Field(const std::string& body, size_t offset, size_t size, size_t lengthAt) {
  if (body.size() <= lengthAt) return "";
  size_t length = std::min(static_cast<size_t>(static_cast<uint8_t>(body[lengthAt])), size);
  return body.substr(offset, length);
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The lambda takes an unsigned char because tolower is undefined for negative values, which bytes
// above 0x7F could be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The client's capability token at the end of a login record.
std::string Capabilities(const std::string& body) {
  // Searches backwards from the last place where the marker and its two length bytes still fit. A
  // body shorter than three bytes starts at 0 and skips the loop.
  for (size_t at = body.size() >= 3 ? body.size() - 3 : 0; at > 400; --at) {
    if (static_cast<uint8_t>(body[at]) != 0xE2) continue;
    size_t little =
        static_cast<uint8_t>(body[at + 1]) | (static_cast<size_t>(static_cast<uint8_t>(body[at + 2])) << 8);
    size_t big =
        (static_cast<size_t>(static_cast<uint8_t>(body[at + 1])) << 8) | static_cast<uint8_t>(body[at + 2]);
    // A 0xE2 byte may also be plain data, so it counts only if its length ends exactly at the end
    // of the body, in either byte order. In a body of 600 bytes, a marker at 580 needs the length
    // 17. The marker and length are left out of the result.
    if (at + 3 + little == body.size() || at + 3 + big == body.size()) return body.substr(at + 3);
  }
  return "";
}

// Reads the tokens of a client message.
class TokenReader {
 public:
  explicit TokenReader(const std::string& data) : data_(data) {}
  bool AtEnd() const { return at_ >= data_.size(); }
  bool Has(size_t n) const { return at_ + n <= data_.size(); }
  // Gives 0 past the end, so a message that is cut short reads as zeros and the position never
  // passes the end.
  uint8_t Byte() { return Has(1) ? static_cast<uint8_t>(data_[at_++]) : 0; }
  // Little-endian, for at most four bytes.
  uint32_t Int(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return value;
  }
  // Returns fewer bytes than asked when the data runs out, which keeps the substr position in
  // range whatever length the client sent.
  std::string Bytes(size_t n) {
    n = std::min(n, data_.size() - std::min(at_, data_.size()));
    std::string out = data_.substr(at_, n);
    at_ += n;
    return out;
  }

 private:
  // Only a reference, so the string must outlive the reader.
  const std::string& data_;
  size_t at_ = 0;
};

// The format token comes before the values and the values carry no types of their own, so these
// entries are kept to read them by.
struct ParamFormat {
  std::string name;
  bool output = false;
  uint8_t type = 0;
  int scale = 0;
};

// Width of the length that precedes a value, and also of the maximum length in its format. 0 means
// the value has no length, and FixedSize then gives its size.
int LengthBytes(uint8_t type) {
  switch (type) {
    case 0x30:
    case 0x32:
    case 0x34:
    case 0x38:
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3D:
    case 0x3E:
    case 0x7A:
    case 0xBF:
      return 0;
    case 0x22:
    case 0x23:
    case 0xAF:
    case 0xE1:
      return 4;
    default:
      return 1;
  }
}

// Asked only for types with no length bytes; the eight-byte ones fall under the default.
int FixedSize(uint8_t type) {
  switch (type) {
    case 0x30:
    case 0x32:
      return 1;
    case 0x34:
      return 2;
    case 0x38:
    case 0x3A:
    case 0x3B:
    case 0x7A:
      return 4;
    default:
      return 8;
  }
}

// Text and image values come with a text pointer and a time stamp.
bool IsBlob(uint8_t type) { return type == 0x22 || type == 0x23; }

// The wide form has a four-byte total length and four-byte status where the other has two and one.
// The total is read only to move past it.
std::vector<ParamFormat> ReadParamFormats(TokenReader& reader, bool wide) {
  std::vector<ParamFormat> formats;
  reader.Int(wide ? 4 : 2);
  int count = static_cast<int>(reader.Int(2));
  // The end check stops a count larger than the data from adding empty entries.
  for (int i = 0; i < count && !reader.AtEnd(); ++i) {
    ParamFormat format;
    format.name = reader.Bytes(reader.Byte());
    format.output = (reader.Int(wide ? 4 : 1) & 0x01) != 0;
    reader.Int(4);  // user type
    format.type = reader.Byte();
    int lengthBytes = LengthBytes(format.type);
    if (lengthBytes) reader.Int(lengthBytes);
    if (IsBlob(format.type)) reader.Bytes(reader.Int(2));  // table name
    // Precision comes first and is dropped; the scale is kept because DecodeValue needs it to
    // place the decimal point.
    if (format.type == 0x6C || format.type == 0x6A) {
      reader.Byte();
      format.scale = reader.Byte();
    }
    reader.Bytes(reader.Byte());  // locale
    formats.push_back(format);
  }
  return formats;
}

class Session {
 public:
  Session(int socket, int connection, SessionHost& host)
      : socket_(socket), connection_(connection), host_(host), writer_(socket) {}

  void Run() {
    uint8_t type = 0;
    std::string body;
    // Anything but a login as the first message ends the session without a reply.
    if (!ReadMessage(socket_, type, body) || type != kPacketLogin || !Login(body)) return;
    while (ReadMessage(socket_, type, body)) {
      bool open = true;
      // A cancel that arrives between requests still gets its acknowledgement.
      if (type == kPacketCancel) {
        Record(Request::Kind::Cancel, "");
        writer_.Done(kTokenDone, kDoneAttention, 0);
        open = writer_.Finish();
      } else if (type == kPacketLanguage) {
        open = Language(body);
      } else if (type == kPacketNormal) {
        open = Normal(body);
      }
      if (!open) return;
    }
  }

 private:
  // Takes the fields from fixed offsets in the record. All tokens of the answer gather in the
  // writer and leave as one message at Finish.
  bool Login(const std::string& body) {
    Request request;
    request.kind = Request::Kind::Login;
    request.connection = connection_;
    request.host = Field(body, 0, 30, 30);
    request.text = Field(body, 31, 30, 61);
    std::string password = Field(body, 62, 30, 92);
    request.application = Field(body, 140, 30, 170);
    request.loginAccepted = host_.CheckLogin(request.text, password);
    std::fill(password.begin(), password.end(), '\0');
    // Refused logins are recorded too, before the client gets its answer.
    host_.Record(request);
    if (!request.loginAccepted) {
      writer_.Message(true, {4002, 1, 14, "Login failed.", 0});
      writer_.LoginAck(false);
      writer_.Done(kTokenDone, 0, 0);
      writer_.Finish();
      return false;
    }
    writer_.EnvChange(1, database_, "");
    writer_.LoginAck(true);
    // The client's own capability bytes are sent back unchanged, and the token is left out when
    // none were found.
    std::string capabilities = Capabilities(body);
    if (!capabilities.empty()) writer_.Capability(capabilities);
    writer_.Done(kTokenDone, 0, 0);
    return writer_.Finish();
  }

  // Returns the request so that the caller can pass the same one to Find. It holds the database in
  // force before the request runs, so a "use" is recorded under the old one.
  Request Record(Request::Kind kind, const std::string& text, std::vector<Parameter> parameters = {}) {
    Request request;
    request.kind = kind;
    request.connection = connection_;
    request.text = text;
    request.parameters = std::move(parameters);
    request.database = database_;
    host_.Record(request);
    return request;
  }

  // Walks the tokens of one message, collecting a procedure name, formats and values, and runs the
  // call once the tokens end. A language or logout token returns at once.
  bool Normal(const std::string& body) {
    TokenReader reader(body);
    std::string rpcName;
    bool rpc = false;
    std::vector<ParamFormat> formats;
    std::vector<Parameter> parameters;
    while (!reader.AtEnd()) {
      uint8_t token = reader.Byte();
      if (token == 0x21) {  // language
        uint32_t length = reader.Int(4);
        reader.Byte();
        // The length includes the byte just skipped: "select 1" has eight characters and arrives
        // with length 9.
        return Language(reader.Bytes(length > 0 ? length - 1 : 0));
      } else if (token == 0xE6) {  // DBRPC
        reader.Int(2);
        rpcName = reader.Bytes(reader.Byte());
        reader.Int(2);
        rpc = true;
      } else if (token == 0xEC || token == 0x20) {
        formats = ReadParamFormats(reader, token == 0x20);
      } else if (token == 0xD7) {
        // Values follow in the order of the formats. Each must be consumed to its exact length, or
        // all later ones are read from the wrong place.
        for (const ParamFormat& format : formats) {
          Parameter parameter;
          parameter.name = format.name;
          parameter.type = format.type;
          parameter.output = format.output;
          int lengthBytes = LengthBytes(format.type);
          if (IsBlob(format.type)) {
            size_t pointer = reader.Byte();
            if (pointer == 0) {  // NULL
              // A NULL blob ends after the zero pointer length, with no time stamp or data length
              // to read.
              parameters.push_back(parameter);
              continue;
            }
            reader.Bytes(pointer + 8);
          }
          size_t length = lengthBytes ? reader.Int(lengthBytes) : static_cast<size_t>(FixedSize(format.type));
          std::string data = reader.Bytes(length);
          // Length 0 means NULL for types with a length, and the value stays unset. Blobs are the
          // exception: their NULL was handled above, so 0 here is an empty text.
          if (!(lengthBytes && length == 0 && !IsBlob(format.type)))
            parameter.value = DecodeValue(format.type, data, format.scale);
          parameters.push_back(parameter);
        }
      } else if (token == 0x71) {  // logout
        writer_.Done(kTokenDone, 0, 0);
        writer_.Finish();
        return false;
      } else {
        // The length of an unknown token is not known, so nothing behind it can be read. What was
        // collected so far is still answered.
        break;
      }
    }
    if (!rpc) {
      writer_.Done(kTokenDone, 0, 0);
      return writer_.Finish();
    }
    const Request request = Record(Request::Kind::Rpc, rpcName, parameters);
    Reply reply;
    if (!host_.Find(request, reply))
      reply.Fail({2812, 62, 16, "Stored procedure '" + rpcName + "' not found.", 1});
    return Play(reply, true);
  }

  // Rules of the host come first and can replace the built-in answers. A rule that answers a "use"
  // leaves database_ as it was.
  bool Language(const std::string& text) {
    const Request request = Record(Request::Kind::Language, text);
    Reply reply;
    if (!host_.Find(request, reply)) reply = BuiltIn(text);
    return Play(reply, false);
  }

  // Answers of the server itself: "use", "select db_name()",
  // "select @@spid" and "set ...".
  Reply BuiltIn(const std::string& text) {
    std::string command = Lower(Trim(text));
    Reply reply;
    if (command.rfind("use ", 0) == 0) {
      // Cut from the original text, not the lowered one, so that the name keeps its case: " USE
      // Pubs " gives "Pubs".
      std::string name = Trim(Trim(text).substr(4));
      if (host_.HasDatabase(name)) {
        // Goes straight into the writer, ahead of what Play adds for the same reply. It must run
        // before the assignment, while database_ still holds the old name.
        writer_.EnvChange(1, name, database_);
        database_ = name;
      } else {
        reply.Fail({911, 1, 16,
                    "Attempt to locate entry in sysdatabases for database '" + name +
                        "' by name failed - no entry found under that name.",
                    1});
      }
    } else if (command == "select db_name()") {
      reply.Rows({{{"", ColumnType::VarChar, 30}}, {{database_}}});
    } else if (command == "select @@spid") {
      reply.Rows({{{"", ColumnType::SmallInt, 0, false}}, {{std::to_string(connection_)}}});
    } else if (command.rfind("set ", 0) != 0) {
      // A "set" command passes with an empty reply, which Play turns into a plain Done.
      reply.Fail({50000, 1, 16, "tdsfake: no rule answers this request.", 1});
    }
    return reply;
  }

  // A cancel read while replying; false when the connection ended.
  bool CancelArrived(bool& cancelled) {
    uint8_t type = 0;
    std::string body;
    // Blocks until a whole message has come, so callers check Readable first.
    if (!ReadMessage(socket_, type, body)) return false;
    if (type == kPacketCancel) {
      Record(Request::Kind::Cancel, "");
      cancelled = true;
    }
    return true;
  }

  // Every Done but the last must say that more follows, which is known only when the next step
  // comes. One Done is therefore held in pending, and flushDone sends it with kDoneMore when
  // something follows it.
  bool Play(const Reply& reply, bool procedure) {
    const uint8_t doneToken = procedure ? kTokenDoneInProc : kTokenDone;
    bool pending = false, failed = false, cancelled = false;
    uint16_t pendingStatus = 0;
    int32_t pendingCount = 0;
    auto flushDone = [&] {
      if (pending) writer_.Done(doneToken, static_cast<uint16_t>(pendingStatus | kDoneMore), pendingCount);
      pending = false;
    };
    auto setDone = [&](uint16_t status, int32_t count) {
      flushDone();
      pending = true;
      pendingStatus = status;
      pendingCount = count;
    };
    for (const auto& step : reply.steps()) {
      switch (step->kind) {
        case Reply::Step::Kind::Rows: {
          flushDone();
          const ResultSet& set = step->rows;
          writer_.RowFormat(set.columns);
          // Serves only as a buffer and never sends, hence the socket -1. The rows are encoded
          // once and the bytes appended for each repeat: 3 rows repeated 1000 times count as 3000.
          ReplyWriter encoded(-1);
          for (const Row& row : set.rows) encoded.RowData(set.columns, row);
          int32_t count = 0;
          for (size_t i = 0; i < set.repeat && !cancelled; ++i) {
            writer_.Bytes(encoded.bytes());
            count += static_cast<int32_t>(set.rows.size());
            // Sends as it goes to bound the memory of a large result, and looks for a cancel after
            // each flush without waiting.
            if (writer_.size() >= 32 * 1024) {
              if (!writer_.FlushFull()) return false;
              if (Readable(socket_, 0) && !CancelArrived(cancelled)) return false;
            }
          }
          setDone(kDoneCount, count);
          break;
        }
        case Reply::Step::Kind::Done:
          setDone(kDoneCount, step->number);
          break;
        case Reply::Step::Kind::Info:
        case Reply::Step::Kind::Error:
          // The held Done is not flushed here, so the message goes out ahead of it.
          writer_.Message(step->kind == Reply::Step::Kind::Error, step->message);
          break;
        case Reply::Step::Kind::Fail:
          writer_.Message(true, step->message);
          setDone(kDoneError, 0);
          failed = true;
          break;
        case Reply::Step::Kind::Delay:
          flushDone();  // the client sees the end of what came before
          // An empty buffer is skipped because SendPart would send a packet with no content.
          if (writer_.size() > 0 && !writer_.SendPart()) return false;
          // The wait is also the watch for a cancel: it ends early when the client sends something
          // or hangs up.
          if (Readable(socket_, step->number) && !CancelArrived(cancelled)) return false;
          break;
        case Reply::Step::Kind::Status:
          flushDone();
          writer_.ReturnStatus(step->number);
          break;
        case Reply::Step::Kind::Outputs:
          flushDone();
          writer_.ParamFormat(step->outputs);
          writer_.ParamData(step->outputs);
          break;
        case Reply::Step::Kind::Drop:
          // The reply goes out without its end mark, so the client sees the connection break in
          // the middle of it.
          if (writer_.size() > 0) writer_.SendPart();
          shutdown(socket_, SHUT_RDWR);
          return false;
      }
      // The breaks above leave only the switch; this one stops the remaining steps.
      if (cancelled) break;
    }
    // A held Done is dropped here, and the attention Done closes the reply instead.
    if (cancelled) {
      writer_.Done(kTokenDone, kDoneAttention, 0);
      return writer_.Finish();
    }
    // For a procedure the DoneProc is the last token, so even the final held Done goes out with
    // kDoneMore.
    if (procedure) {
      flushDone();
      writer_.Done(kTokenDoneProc, failed ? kDoneError : 0, 0);
    } else if (pending) {
      // The last Done goes out without kDoneMore, which tells the client that the reply is over.
      writer_.Done(doneToken, pendingStatus, pendingCount);
    } else {
      writer_.Done(kTokenDone, 0, 0);
    }
    return writer_.Finish();
  }

  int socket_;
  int connection_;
  SessionHost& host_;
  ReplyWriter writer_;
  std::string database_ = "master";
};

}  // namespace

// Blocks the calling thread until the session ends. The descriptor is not closed here and stays
// with the caller.
void RunSession(int socket, int connection, SessionHost& host) { Session(socket, connection, host).Run(); }

}  // namespace tdsfake
