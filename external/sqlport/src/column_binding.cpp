/*
 * Moves the columns of a result set from CT-Library into the caller's variables. Bind describes
 * each column, picks one of five value classes for it and binds a buffer of that class, which
 * every later fetch overwrites; a value therefore has to be converted before the next row is
 * fetched. The To functions turn a fetched value into one target type, borrowing from each other
 * where no direct route exists, and StoreAs chooses among them by type code. NULL becomes 0, the
 * empty text or the zero date throughout.
 */
#include "column_binding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "connection.h"

namespace sqlport {
namespace {

constexpr CS_INT kLongestText = 65536;

// Narrow types share the widest form of their class, so the converters handle five cases instead
// of one per server type. Types not listed, numeric and decimal among them, are fetched as text.
ValueClass ClassOf(CS_INT type) {
  switch (type) {
    case CS_TINYINT_TYPE:
    case CS_SMALLINT_TYPE:
    case CS_INT_TYPE:
    case CS_BIT_TYPE:
    case CS_USMALLINT_TYPE:
      return ValueClass::Int;
    case CS_DATETIME_TYPE:
    case CS_DATETIME4_TYPE:
      return ValueClass::DateTime;
    case CS_FLOAT_TYPE:
    case CS_REAL_TYPE:
      return ValueClass::Float;
    case CS_MONEY_TYPE:
    case CS_MONEY4_TYPE:
      return ValueClass::Money;
    default:
      return ValueClass::Text;
  }
}

// Keeps the buffer between 256 and 65,536 bytes: a varchar(30) gets 256, a column of 1,000 gets
// 1,000 and one of 2,000,000 gets 65,536. For numeric and decimal, maxlength describes the binary
// form and not the digits, so it is ignored.
CS_INT TextBufferSize(const CS_DATAFMT& format) {
  CS_INT size = format.maxlength;
  if (size < DBTEXT_SIZE || format.datatype == CS_NUMERIC_TYPE || format.datatype == CS_DECIMAL_TYPE)
    size = DBTEXT_SIZE;
  if (size > kLongestText) size = kLongestText;
  return size;
}

// Converts a non-text value to text with cs_convert.
size_t ConvertToText(const BoundColumn& value, char* out, size_t size) {
  CS_DATAFMT source{};
  const void* data = nullptr;
  switch (value.kind) {
    case ValueClass::DateTime:
      source.datatype = CS_DATETIME_TYPE;
      source.maxlength = sizeof(CS_DATETIME);
      data = &value.dateTime;
      break;
    case ValueClass::Float:
      source.datatype = CS_FLOAT_TYPE;
      source.maxlength = sizeof(CS_FLOAT);
      data = &value.real;
      break;
    // Only Money arrives here, since ToText deals with Text and Int itself.
    default:
      source.datatype = CS_MONEY_TYPE;
      source.maxlength = sizeof(CS_MONEY);
      data = &value.money;
      break;
  }
  char buffer[DBTEXT_SIZE];
  CS_DATAFMT target{};
  target.datatype = CS_CHAR_TYPE;
  target.maxlength = sizeof buffer - 1;
  target.format = CS_FMT_UNUSED;
  CS_INT length = 0;
  CS_CONTEXT* context = Context();
  // A failed conversion yields the empty text, not an error.
  if (!context ||
      cs_convert(context, &source, const_cast<void*>(data), &target, buffer, &length) != CS_SUCCEED)
    length = 0;
  size_t n = static_cast<size_t>(length) < size - 1 ? static_cast<size_t>(length) : size - 1;
  std::memcpy(out, buffer, n);
  out[n] = 0;
  return n;
}

// Joins the two halves into a signed count of 1/10000 units. For -1.00 the high half is -1 and the
// low half 0xFFFFD8F0, which together give -10000.
int64_t MoneyUnits(const CS_MONEY& money) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(money.mnyhigh)) << 32) |
                              money.mnylow);
}

}  // namespace

bool ResultBinding::Bind(CS_COMMAND* command) {
  columns_.clear();
  CS_INT count = 0;
  if (ct_res_info(command, CS_NUMDATA, &count, CS_UNUSED, nullptr) != CS_SUCCEED || count < 0) return false;
  // Sized once, before any binding: CT-Library keeps the addresses passed to ct_bind, so growing
  // or moving the vector afterwards would leave it writing into freed memory.
  columns_.resize(static_cast<size_t>(count));
  for (CS_INT i = 0; i < count; ++i) {
    BoundColumn& column = columns_[static_cast<size_t>(i)];
    CS_DATAFMT format{};
    if (ct_describe(command, i + 1, &format) != CS_SUCCEED) return false;
    column.sourceType = format.datatype;
    column.kind = ClassOf(format.datatype);
    CS_DATAFMT target{};
    target.count = 1;
    target.format = CS_FMT_UNUSED;
    void* buffer = nullptr;
    switch (column.kind) {
      case ValueClass::Int:
        target.datatype = CS_INT_TYPE;
        target.maxlength = sizeof(CS_INT);
        buffer = &column.integer;
        break;
      case ValueClass::DateTime:
        target.datatype = CS_DATETIME_TYPE;
        target.maxlength = sizeof(CS_DATETIME);
        buffer = &column.dateTime;
        break;
      case ValueClass::Float:
        target.datatype = CS_FLOAT_TYPE;
        target.maxlength = sizeof(CS_FLOAT);
        buffer = &column.real;
        break;
      case ValueClass::Money:
        target.datatype = CS_MONEY_TYPE;
        target.maxlength = sizeof(CS_MONEY);
        buffer = &column.money;
        break;
      case ValueClass::Text:
        target.datatype = CS_CHAR_TYPE;
        target.maxlength = TextBufferSize(format);
        // The string is a fixed buffer: its size stays the capacity, and the fetched length goes
        // to column.length. It must not be resized once bound.
        column.text.assign(static_cast<size_t>(target.maxlength), 0);
        buffer = column.text.data();
        break;
    }
    if (ct_bind(command, i + 1, &target, buffer, &column.length, &column.indicator) != CS_SUCCEED)
      return false;
  }
  return true;
}

int64_t ToInteger(const BoundColumn& value) {
  if (value.IsNull()) return 0;
  switch (value.kind) {
    case ValueClass::Int:
      return value.integer;
    case ValueClass::Float:
      return static_cast<int64_t>(value.real);
    case ValueClass::Money:
      // Drops the fraction towards zero: 1.99 is 19900 units and gives 1, and -1.99 gives -1.
      return MoneyUnits(value.money) / 10000;
    case ValueClass::Text: {
      // The bound text carries no terminator, so strtoll needs a terminated copy. It stops at the
      // first character that is not part of a number: "12.7" gives 12 and "abc" gives 0.
      char buffer[64];
      ToText(value, buffer, sizeof buffer);
      return std::strtoll(buffer, nullptr, 10);
    }
    case ValueClass::DateTime:
      break;
  }
  return 0;
}

// Text gives its first character, not its numeric value: "7" becomes 55, whereas StoreAs with
// SYBINT1 goes through ToInteger and stores 7. Numbers keep their low byte, so 300 becomes 44.
uint8_t ToByte(const BoundColumn& value) {
  if (value.IsNull()) return 0;
  if (value.kind == ValueClass::Text) return value.length > 0 ? static_cast<uint8_t>(value.text[0]) : 0;
  return static_cast<uint8_t>(ToInteger(value));
}

double ToFloat(const BoundColumn& value) {
  if (value.IsNull()) return 0;
  switch (value.kind) {
    case ValueClass::Float:
      return value.real;
    case ValueClass::Money:
      return static_cast<double>(MoneyUnits(value.money)) / 10000.0;
    case ValueClass::Text: {
      char buffer[DBTEXT_SIZE];
      ToText(value, buffer, sizeof buffer);
      return std::strtod(buffer, nullptr);
    }
    default:
      return static_cast<double>(ToInteger(value));
  }
}

DBDATETIME ToDateTime(const BoundColumn& value) {
  DBDATETIME result{0, 0};
  if (value.IsNull()) return result;
  if (value.kind == ValueClass::DateTime)
    return {value.dateTime.dtdays, static_cast<uint32_t>(value.dateTime.dttime)};
  // Numbers have no date meaning here and give the zero date, as does text that cs_convert
  // rejects.
  if (value.kind != ValueClass::Text) return result;
  CS_CONTEXT* context = Context();
  char buffer[DBTEXT_SIZE];
  size_t length = ToText(value, buffer, sizeof buffer);
  CS_DATAFMT source{};
  source.datatype = CS_CHAR_TYPE;
  source.maxlength = static_cast<CS_INT>(length);
  CS_DATAFMT target{};
  target.datatype = CS_DATETIME_TYPE;
  target.maxlength = sizeof(CS_DATETIME);
  CS_DATETIME converted{};
  CS_INT written = 0;
  if (context && cs_convert(context, &source, buffer, &target, &converted, &written) == CS_SUCCEED)
    result = {converted.dtdays, static_cast<uint32_t>(converted.dttime)};
  return result;
}

DBDATETIM4 ToSmallDateTime(const BoundColumn& value) {
  DBDATETIME full = ToDateTime(value);
  // Adding 9000 (30 seconds) before dividing by 18000 (one minute) rounds half up: 29 seconds is
  // 8700 and gives 0, 30 seconds is 9000 and gives 1.
  uint32_t minutes = (full.dttime + 9000) / 18000;  // 1/300 s to the nearest minute
  int32_t days = full.dtdays;
  // Rounding can reach midnight: 23:59:30 gives minute 1440, which becomes minute 0 of the next
  // day. The range check follows because this carry can push the day past 65,535.
  if (minutes >= 1440) {
    minutes -= 1440;
    ++days;
  }
  if (days < 0 || days > 0xFFFF) return {0, 0};
  return {static_cast<uint16_t>(days), static_cast<uint16_t>(minutes)};
}

DBMONEY ToMoney(const BoundColumn& value) {
  int64_t units = 0;
  if (value.IsNull()) {
  } else if (value.kind == ValueClass::Money) {
    units = MoneyUnits(value.money);
  } else if (value.kind == ValueClass::Int) {
    units = static_cast<int64_t>(value.integer) * 10000;
  } else {
    double amount = ToFloat(value) * 10000.0;
    // The cast truncates, so half a unit is added away from zero first: 1.23456 is 12345.6 units
    // and becomes 12346, and -1.23456 becomes -12346.
    units = static_cast<int64_t>(amount < 0 ? amount - 0.5 : amount + 0.5);
  }
  return {static_cast<int32_t>(static_cast<uint64_t>(units) >> 32), static_cast<uint32_t>(units)};
}

// Returns the number of characters written without the terminator. Text that does not fit is cut,
// and the output is terminated unless size is 0.
size_t ToText(const BoundColumn& value, char* out, size_t size) {
  if (size == 0) return 0;
  if (value.IsNull()) {
    out[0] = 0;
    return 0;
  }
  switch (value.kind) {
    case ValueClass::Text: {
      size_t n = value.length > 0 ? static_cast<size_t>(value.length) : 0;
      if (n > value.text.size()) n = value.text.size();
      if (n > size - 1) n = size - 1;
      std::memcpy(out, value.text.data(), n);
      out[n] = 0;
      return n;
    }
    case ValueClass::Int: {
      // The longest value, -2147483648, takes 11 characters and the terminator.
      char buffer[16];
      int n = std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value.integer));
      size_t copied = static_cast<size_t>(n) < size - 1 ? static_cast<size_t>(n) : size - 1;
      std::memcpy(out, buffer, copied);
      out[copied] = 0;
      return copied;
    }
    default:
      return ConvertToText(value, out, size);
  }
}

bool StoreAs(const BoundColumn& value, void* destination, int typeCode) {
  // The sign only marks an OUTPUT parameter, so both signs select the same conversion.
  switch (typeCode < 0 ? -typeCode : typeCode) {
    case SYBINT4:
    case SYBINTN: {
      DBINT v = static_cast<DBINT>(ToInteger(value));
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBINT2: {
      DBSMALLINT v = static_cast<DBSMALLINT>(ToInteger(value));
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBINT1:
    case SYBBIT:
      *static_cast<uint8_t*>(destination) = static_cast<uint8_t>(ToInteger(value));
      return true;
    case SYBCHAR:
    case SYBVARCHAR:
    case SYBTEXT:
      // No size is passed in, so the destination must provide DBTEXT_SIZE bytes whatever the
      // column's declared length.
      ToText(value, static_cast<char*>(destination), DBTEXT_SIZE);
      return true;
    case SYBFLT8:
    case SYBFLTN: {
      double v = ToFloat(value);
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBREAL: {
      float v = static_cast<float>(ToFloat(value));
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBDATETIME:
    case SYBDATETIMN: {
      DBDATETIME v = ToDateTime(value);
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBDATETIME4: {
      DBDATETIM4 v = ToSmallDateTime(value);
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBMONEY:
    case SYBMONEYN: {
      DBMONEY v = ToMoney(value);
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    case SYBMONEY4: {
      DBMONEY m = ToMoney(value);
      DBMONEY4 v = static_cast<DBMONEY4>(m.mnylow);
      std::memcpy(destination, &v, sizeof v);
      return true;
    }
    // An unknown code leaves the destination untouched and tells the caller so.
    default:
      return false;
  }
}

}  // namespace sqlport
