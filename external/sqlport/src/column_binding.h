// Result columns bound to buffers of a few value classes, and the
// conversions that dbscanf and dbendproc make from them.
#pragma once

#include <ctpublic.h>
#include <sqlport/sqlport.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sqlport {

enum class ValueClass { Int, DateTime, Float, Money, Text };

// One column's value as the last fetch left it.
struct BoundColumn {
  ValueClass kind = ValueClass::Text;
  CS_INT sourceType = CS_CHAR_TYPE;
  CS_INT length = 0;
  CS_SMALLINT indicator = 0;
  CS_INT integer = 0;
  CS_DATETIME dateTime{};
  CS_FLOAT real = 0;
  CS_MONEY money{};
  std::vector<char> text;

  bool IsNull() const { return indicator == -1; }
};

// The columns of the current result set, bound with ct_bind.
class ResultBinding {
 public:
  // Describes and binds every column of the current result; false on a
  // CT-Library failure.
  bool Bind(CS_COMMAND* command);
  void Clear() { columns_.clear(); }
  size_t size() const { return columns_.size(); }
  const BoundColumn& operator[](size_t i) const { return columns_[i]; }

 private:
  std::vector<BoundColumn> columns_;
};

int64_t ToInteger(const BoundColumn& value);
uint8_t ToByte(const BoundColumn& value);
double ToFloat(const BoundColumn& value);
DBDATETIME ToDateTime(const BoundColumn& value);
DBDATETIM4 ToSmallDateTime(const BoundColumn& value);
DBMONEY ToMoney(const BoundColumn& value);
// Writes the value as a terminated text of at most size-1 characters
// (size > 0); returns the characters written.
size_t ToText(const BoundColumn& value, char* out, size_t size);
// Stores the value at `destination` as DB-Library type `typeCode`; false
// for a type that cannot be stored.
bool StoreAs(const BoundColumn& value, void* destination, int typeCode);

}  // namespace sqlport
