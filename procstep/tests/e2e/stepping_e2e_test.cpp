// End to end: a scripted host debugs a procedure over tdsfake through the
// public interface of libprocstep.so alone. It runs every batch procstep
// hands it on its own connection, reads the result sets those batches
// describe and hands the values back, steps into the called procedure and
// into the fired trigger, runs a cursor loop, and checks at the end that
// procstep gave back every block it took.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <procstep/procstep.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>
#include <stdlib.h>
#include <strings.h>
#include <tdsfake/tdsfake.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using tdsfake::ColumnType;
using tdsfake::Reply;

// ---- what a batch returns ---------------------------------------------------

// One value column of a result set, and whether a data-length column
// follows it.
struct Column {
  std::string name;
  bool withLength = false;
};
using ResultPlan = std::vector<Column>;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

Column ColumnOf(const std::string& line) {
  const size_t open = line.find('\'');
  const size_t close = line.find('\'', open + 1);
  Column column{line.substr(open + 1, close - open - 1)};
  const bool endsWithMinusOne = line.size() >= 4 && line.compare(line.size() - 4, 4, ", -1") == 0;
  column.withLength = endsWithMinusOne || line.find(", datalength(") != std::string::npos;
  return column;
}

// The result sets of the batch, read from its SELECT lines of values: a
// "SELECT '" line begins a set, its "     , '" lines add columns; an ELSE
// branch gives no set of its own (one branch runs).
std::vector<ResultPlan> PlansOf(const std::string& text) {
  std::vector<ResultPlan> plans;
  bool open = false, skipping = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string whole = text.substr(at, end - at);
    at = end + 2;
    const size_t first = whole.find_first_not_of(' ');
    const std::string line = first == std::string::npos ? "" : whole.substr(first);
    if (StartsWith(line, "ELSE")) {
      skipping = true;
      open = false;
      continue;
    }
    if (StartsWith(line, "/*")) skipping = false;
    if (skipping) continue;
    if (StartsWith(line, "SELECT '")) {
      plans.push_back({ColumnOf(line)});
      open = true;
    } else if (open && StartsWith(line, ", '")) {
      plans.back().push_back(ColumnOf(line));
    } else if (StartsWith(line, "IF UPDATE(")) {
      // A fake trigger's flag: one set of one column.
      plans.push_back({ColumnOf(line.substr(line.find("SELECT")))});
      open = false;
    } else {
      open = false;
    }
  }
  return plans;
}

// ---- the server's side ----------------------------------------------------------

// The values the scripted server returns, by column name; a missing name is
// NULL. Sets given as `fired` come first in the reply of the next batch that
// holds the fake trigger's table (the trigger fires during the statement).
struct Model {
  std::mutex lock;
  std::map<std::string, std::string> values;
  std::string firingTable;
  std::vector<ResultPlan> fired;
  std::vector<std::string> batches;

  // The reply to a text the host runs; the client library's own questions
  // and procstep's catalogue queries are left to the other rules.
  std::optional<Reply> Answer(const std::string& text) {
    for (const char* other : {"select db_name()", "select object_id(", "SOCle", "#qvdbg_work"})
      if (text.find(other) != std::string::npos && text.find("CREATE TABLE #qvdbg_work") == std::string::npos)
        return std::nullopt;
    std::lock_guard<std::mutex> hold(lock);
    batches.push_back(text);
    std::vector<ResultPlan> plans = PlansOf(text);
    if (!firingTable.empty() && text.find(firingTable) != std::string::npos &&
        text.find("CREATE TRIGGER") == std::string::npos) {
      plans.insert(plans.begin(), fired.begin(), fired.end());
      fired.clear();
      firingTable.clear();
    }
    Reply reply;
    for (const ResultPlan& plan : plans) {
      tdsfake::ResultSet set;
      tdsfake::Row row;
      for (const Column& column : plan) {
        set.columns.push_back({column.name, ColumnType::VarChar, 255});
        auto found = values.find(column.name);
        tdsfake::Cell value;
        if (found != values.end()) value = found->second;
        row.push_back(value);
        if (column.withLength) {
          set.columns.push_back({"", ColumnType::Int, 4});
          row.push_back(std::string("-1"));
        }
      }
      set.rows.push_back(row);
      reply.Rows(set);
    }
    if (plans.empty()) reply.Done(0);
    return reply;
  }
};

// ---- the host -----------------------------------------------------------------

struct Host {
  DBPROCESS* connection = nullptr;
  Model* model = nullptr;
  std::string lastBefore;            // the before code of the last step run
  std::vector<std::string> remarks;  // every line the library wrote

  // Runs the text (null or empty: nothing) and reads the sets the plans
  // describe, each value handed to `take`.
  template <typename Take>
  bool Run(const char* text, const std::vector<ResultPlan>& plans, Take take) {
    if (!text || !*text) return true;
    if (dbcmd(connection, text) != 1 || dbsqlexec(connection) != 1) {
      DBP_CLEANUP(connection);
      return false;
    }
    for (const ResultPlan& plan : plans) {
      std::string format;
      std::vector<void*> arguments;
      std::deque<std::string> texts;
      std::deque<int> lengths;
      for (const Column& column : plan) {
        texts.emplace_back(256, '\0');
        format += "%s256";
        arguments.push_back(texts.back().data());
        if (column.withLength) {
          lengths.push_back(0);
          format += "%d";
          arguments.push_back(&lengths.back());
        }
      }
      arguments.resize(32, nullptr);
      int more = 0;
      const void* const* a = arguments.data();
      while (dbscanf(connection, &more, format.c_str(), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                     a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21],
                     a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], a[31])) {
        size_t i = 0;
        for (const Column& column : plan) take(column.name, texts[i++].c_str());
      }
    }
    DBP_CLEANUP(connection);
    return true;
  }
  bool Run(const char* text) {
    return Run(text, {}, [](const std::string&, const char*) {});
  }

  // Hands one returned value to the record: the special columns through
  // QVdbg_SetResultValue, the variables as literals of their type.
  static void Take(sQVDBG* record, const std::string& name, const char* value) {
    if (name == "Test" || name == "Return" || StartsWith(name, "U(")) {
      QVdbg_SetResultValue(record, name.c_str(), *value ? value : nullptr);
      return;
    }
    std::string literal = *value ? value : "NULL";
    const char* type = QVdbg_GetSymbolBasicType(record, name.c_str());
    if (*value && type && type != QVdbg_HPSTR_ERROR() &&
        (strncasecmp(type, "char", 4) == 0 || strncasecmp(type, "varchar", 7) == 0 ||
         strcasecmp(type, "datetime") == 0))
      literal = "'" + literal + "'";
    QVdbg_SetSymbolValue(record, name.c_str(), literal.data());
  }

  // Runs the record's current step: its before code, its batch and its
  // after code; the batch's values go back to the record. The batch text.
  std::string Step(sQVDBG* record, const std::vector<ResultPlan>& fired = {}, sQVDBG* trigger = nullptr) {
    char *before = nullptr, *after = nullptr;
    uint32_t flags = 0;
    const char* batch = QVdbg_GetNextStepText(record, nullptr, &before, &after, nullptr, &flags, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(batch, nullptr);
    if (!batch) return "";
    const std::string text = batch;
    const std::string beforeCode = before ? before : "";
    lastBefore = beforeCode;
    const std::string afterCode = after ? after : "";
    EXPECT_TRUE(Run(beforeCode.c_str()));
    std::vector<ResultPlan> plans = PlansOf(text);
    const size_t firedSets = fired.size();
    plans.insert(plans.begin(), fired.begin(), fired.end());
    size_t set = 0;
    std::string lastName;
    EXPECT_TRUE(Run(text.c_str(), plans, [&](const std::string& name, const char* value) {
      // The fired trigger's sets come first and belong to the trigger.
      const bool triggers = set < firedSets;
      if (triggers && name == "@@rowcount")
        QVdbg_Set_TR_RowCountValue(trigger, atoi(value));
      else
        Take(triggers ? trigger : record, name, value);
      if (name == plans[set].back().name) ++set;
    }));
    EXPECT_TRUE(Run(afterCode.c_str()));
    return text;
  }
};

// ---- the objects ------------------------------------------------------------------

constexpr const char* kParent =
    "create procedure parent @base int, @label varchar(20) = 'start' as\n"  // 1
    "declare @total int, @status int, @out int, @key int\n"                 // 2
    "select @total = @base * 2\n"                                           // 3
    "exec @status = child @total, @result = @out output\n"                  // 4
    "update stock set qty = qty - 1 where id = @base\n"                     // 5
    "declare c cursor for select id from stock where qty > @total\n"        // 6
    "open c\n"                                                              // 7
    "fetch c into @key\n"                                                   // 8
    "while @@sqlstatus = 0\n"                                               // 9
    "begin\n"                                                               // 10
    "  select @total = @total + @key\n"                                     // 11
    "  fetch c into @key\n"                                                 // 12
    "end\n"                                                                 // 13
    "close c\n"                                                             // 14
    "deallocate cursor c\n"                                                 // 15
    "if @status = 0\n"                                                      // 16
    "  select @label = 'done', @key = @@rowcount\n"                         // 17
    "return\n";                                                             // 18

constexpr const char* kChild =
    "create procedure child @in int, @result int output as\n"  // 1
    "select @result = @in + 1\n"                               // 2
    "if @result > 100\n"                                       // 3
    "  return 1\n"                                             // 4
    "return 0\n";                                              // 5

constexpr const char* kTrigger =
    "create trigger stock_upd on stock for update as\n"                             // 1
    "declare @n int\n"                                                              // 2
    "select @n = count(*) from inserted, deleted where inserted.id = deleted.id\n"  // 3
    "if update(qty)\n"                                                              // 4
    "  select @n = @n + 1\n"                                                        // 5
    "return\n";                                                                     // 6

constexpr const char* kLoop5 =
    "create procedure loop5 @limit int as\n"                          // 1
    "declare @total int, @key int\n"                                  // 2
    "select @total = 0\n"                                             // 3
    "declare c cursor for select id from stock where qty > @limit\n"  // 4
    "select @limit = 7\n"                                             // 5
    "open c\n"                                                        // 6
    "fetch c into @key\n"                                             // 7
    "while @@fetch_status = 0\n"                                      // 8
    "begin\n"                                                         // 9
    "  select @total = @total + @key\n"                               // 10
    "  fetch c into @key\n"                                           // 11
    "end\n"                                                           // 12
    "close c\n"                                                       // 13
    "deallocate c\n"                                                  // 14
    "return\n";                                                       // 15

class SteppingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/procstep-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::copy_file(PROCSTEP_SHIPPED_GLOB_VAR_LIST, directory_ / "GLOB_VAR.LST");
    std::filesystem::current_path(directory_);
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(server_.WriteConfig((directory_ / "freetds.conf").string(), "FAKE"));
    setenv("FREETDSCONF", (directory_ / "freetds.conf").c_str(), 1);
    ASSERT_NE(dbinitopenclient(0, 2), 0);
    blocksAtStart_ = win::LiveGlobalBlocks();
    server_.OnLanguageAnswer([this](const tdsfake::Request& request) -> std::optional<Reply> {
      return model_.Answer(request.text);
    });
    host_.connection = dbconnect("FAKE", "sa", "secret", "host", "e2e", 0, 0, 0);
    ASSERT_NE(host_.connection, nullptr);
    host_.model = &model_;
    // The host's work table for the catalogue queries.
    ASSERT_TRUE(host_.Run(
        "CREATE TABLE #qvdbg_work (colname varchar(30) NULL, colid int NULL, length int NULL, prec int NULL, "
        "scale int NULL, rtype int NULL, utype int NULL, idntity bit NULL, nulls bit NULL, type varchar(80) "
        "NULL)"));
    ASSERT_EQ(QVdbg_OpenLibrary(&output_, 0, 0), 1);
    Lines().clear();
  }
  void TearDown() override {
    dbdisconnect(host_.connection);
    server_.Stop();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Record(const char* text, int32_t) { Lines().push_back(text); }

  struct Point {
    int32_t signature = 0, number = 0, line = 0, column = 0, endLine = 0, endColumn = 0;
  };
  static Point Next(sQVDBG* record) {
    Point p;
    EXPECT_EQ(QVdbg_GetNextStepPoints(record, &p.signature, &p.number, &p.line, &p.column, &p.endLine,
                                      &p.endColumn),
              1);
    return p;
  }
  static std::string Value(sQVDBG* record, const char* name) {
    const char* value = QVdbg_GetSymbolValue(record, name);
    return value == QVdbg_HPSTR_ERROR() ? "<error>" : value ? value : "<null>";
  }
  // Initialises and starts a record of the object.
  sQVDBG* Begin(std::string& text, unsigned char kind, const char* name, int32_t id, sQVDBG* parent,
                int32_t version) {
    records_.push_back(std::make_unique<sQVDBG>());
    sQVDBG* record = records_.back().get();
    if (QVdbg_Init(record, &output_, host_.connection, version, kind, name, id, text.data(), parent, 38,
                   "Adaptive Server", 0, nullptr) != 1)
      return nullptr;
    char* cleanup = nullptr;
    if (QVdbg_Start(record, &cleanup) != 1) return nullptr;
    EXPECT_TRUE(host_.Run(cleanup));
    return record;
  }
  // Ends the record: its cleanup code runs on the host's connection.
  void End(sQVDBG* record) {
    char* cleanup = nullptr;
    EXPECT_EQ(QVdbg_Exit(record, &cleanup), 1);
    EXPECT_TRUE(host_.Run(cleanup));
  }

  // The values the server's statements give, by the line of the step: one
  // set of values for each visit of the line.
  using Outcomes = std::map<int32_t, std::deque<std::map<std::string, std::string>>>;
  // What one stepping met: the start lines, each line's last batch and
  // before code.
  struct Walk {
    std::vector<int32_t> lines;
    std::map<int32_t, std::string> batches, befores;
  };
  // Steps the record to its end, the server's outcome for each line set
  // before its step; `special` runs a step itself (true) instead of its
  // plain batch.
  Walk StepThrough(sQVDBG* record, Outcomes outcomes, const std::function<bool(int32_t)>& special = {}) {
    Walk walk;
    for (int step = 0; step < 60; ++step) {
      const Point point = Next(record);
      NoteParseHandlers(record);
      if (point.number <= 0) break;
      walk.lines.push_back(point.line);
      auto outcome = outcomes.find(point.line);
      if (outcome != outcomes.end() && !outcome->second.empty()) {
        std::lock_guard<std::mutex> hold(model_.lock);
        for (auto& [name, value] : outcome->second.front()) model_.values[name] = value;
        outcome->second.pop_front();
      }
      if (special && special(point.line)) continue;
      walk.batches[point.line] = host_.Step(record);
      walk.befores[point.line] = host_.lastBefore;
    }
    return walk;
  }
  void NoteParseHandlers(sQVDBG* record) {
    for (int32_t handler : record->ParseInfo.ParseMemHandlers)
      if (HeapKeepDLL_GoodMemHandlerNo(handler)) parseHandlers_.insert(handler);
  }
  // The remark and error lines the library wrote.
  static std::vector<std::string> RemarksAndErrors() {
    std::vector<std::string> found;
    for (const std::string& line : Lines())
      if (line.find("ERROR") != std::string::npos || line.find("Debugger (") != std::string::npos)
        found.push_back(line);
    return found;
  }

  void StepIntoChild(sQVDBG* parent);
  void StepIntoTrigger(sQVDBG* parent);

  std::string childText_ = kChild, triggerText_ = kTrigger;
  std::set<int32_t> parseHandlers_;
  tdsfake::Server server_;
  Model model_;
  Host host_;
  OutputCallback output_ = &Record;
  std::filesystem::path directory_, previous_;
  size_t blocksAtStart_ = 0;
  std::vector<std::unique_ptr<sQVDBG>> records_;
};

// The names of the record's symbols in the order the library lists them,
// so that the batches' lines can be written in that order.
std::vector<std::string> Listed(sQVDBG* record, uint32_t mask) {
  std::vector<std::string> names;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, mask); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, mask))
    names.push_back(name);
  QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, mask);
  return names;
}

// Keeps, in listing order, the names given.
std::vector<std::string> InOrder(sQVDBG* record, std::set<std::string> wanted) {
  std::vector<std::string> names;
  for (const std::string& name : Listed(record, 0))
    if (wanted.count(name)) names.push_back(name);
  return names;
}

// The SELECT that hands a step's int and varchar symbols back
// (converted to varchar(255), length -1).
std::string Selected(const std::vector<std::string>& names, bool continued = false) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() && !continued ? "SELECT '" : "     , '") + name + "' = convert( varchar(255), " +
            name + " ), -1\r\n";
  }
  return text;
}

// The parent stands on its EXECUTE: the interface procedure is created,
// the child steps to its RETURN and its exit gives the OUTPUT value and the
// status back.
void SteppingEndToEnd::StepIntoChild(sQVDBG* parent) {
  ASSERT_EQ(QVdbg_IsStepIntoSPallowed(parent), 1);
  EXPECT_STREQ(QVdbg_GetCallableSPname(parent), "child");

  std::vector<char> procedure(QVDBG_INTERFACE_SP_SIZE);
  char *before = nullptr, *after = nullptr;
  uint32_t flags = 0;
  ASSERT_EQ(QVdbg_GetInterfaceSPtext(parent, 1, procedure.data(), &flags, &before, &after), 1);
  EXPECT_TRUE(StartsWith(procedure.data(), "CREATE PROC QVdbg_SP#1\r\nAS\r\n"));
  EXPECT_TRUE(host_.Run(before));
  EXPECT_TRUE(host_.Run(procedure.data()));

  sQVDBG* child = Begin(childText_, 'P', "db.dbo.child", 102, parent, 2);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(QVdbg_IsStepIntoAborted(child), 0);
  EXPECT_EQ(Value(child, "@in"), "20");
  const Walk walk =
      StepThrough(child, {{2, {{{"@result", "21"}}}}, {3, {{{"Test", "0"}}}}, {5, {{{"Return", "0"}}}}});
  EXPECT_EQ(walk.lines, (std::vector<int32_t>{2, 3, 5}));
  End(child);
  EXPECT_EQ(Value(parent, "@out"), "21");
  EXPECT_EQ(Value(parent, "@status"), "0");
  EXPECT_TRUE(host_.Run("DROP PROC QVdbg_SP#1"));
}

// The parent stands on its UPDATE: the fake trigger is created, the UPDATE
// runs and the fake trigger hands @@rowcount and the column flags to the
// trigger's record, which steps over its copies of inserted and deleted;
// its exit gives the parent its @@rowcount back.
void SteppingEndToEnd::StepIntoTrigger(sQVDBG* parent) {
  char* list = nullptr;
  ASSERT_EQ(QVdbg_IsStepIntoTRallowed(parent, &list), 1);
  EXPECT_STREQ(list, "[master..stock_upd/(U)]");
  EXPECT_STREQ(QVdbg_GetFireableTRname(parent), "stock_upd");
  std::vector<char> fake(QVDBG_FAKE_TR_SIZE);
  char *before = nullptr, *after = nullptr;
  ASSERT_EQ(QVdbg_GetFakeTRtext(parent, 1, 1, fake.data(), &before, &after), 1);
  const std::string afterFake = after ? after : "";
  EXPECT_TRUE(host_.Run(before));
  EXPECT_TRUE(host_.Run(fake.data()));
  sQVDBG* trigger = Begin(triggerText_, 'T', "db.dbo.stock_upd", 103, parent, 2);
  ASSERT_NE(trigger, nullptr);
  const std::vector<ResultPlan> fired = PlansOf(fake.data());
  {
    std::lock_guard<std::mutex> hold(model_.lock);
    model_.values["@@rowcount"] = "1";
    const std::string text = fake.data();
    const std::regex flagLine("UPDATE\\((\\w+)\\) SELECT '(U\\([^)]*\\))'");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), flagLine); at != std::sregex_iterator();
         ++at)
      model_.values[(*at)[2]] = (*at)[1] == "qty" ? "1" : "0";
    model_.firingTable = "stock";
    model_.fired = fired;
  }
  host_.Step(parent, fired, trigger);
  EXPECT_EQ(QVdbg_Get_TR_RowCountValue(trigger), 1);
  const Walk walk = StepThrough(trigger, {{3, {{{"@n", "1"}, {"@@rowcount", "3"}}}},
                                          {4, {{{"Test", "1"}}}},
                                          {5, {{{"@n", "2"}}}},
                                          {6, {{{"Return", "0"}}}}});
  EXPECT_EQ(walk.lines, (std::vector<int32_t>{2, 3, 4, 5, 6}));
  // The trigger reads the copies of inserted and deleted.
  const std::string& reading = walk.batches.at(3);
  EXPECT_NE(reading.find("QVdbg_I#1"), std::string::npos) << reading;
  EXPECT_NE(reading.find("QVdbg_D#1"), std::string::npos) << reading;
  EXPECT_EQ(Value(trigger, "@n"), "2");
  End(trigger);
  EXPECT_EQ(Value(parent, "@@rowcount"), "1");
  EXPECT_TRUE(host_.Run(afterFake.c_str()));
  EXPECT_TRUE(host_.Run("DROP TRIGGER QVdbg_TR#1"));
}

TEST_F(SteppingEndToEnd, AParentStepsIntoItsChildAndTriggerAndLoopsOverACursor) {
  std::string parentText = kParent;
  sQVDBG* parent = Begin(parentText, 'P', "db.dbo.parent", 101, nullptr, 2);
  ASSERT_NE(parent, nullptr);
  char base[] = "10";
  ASSERT_EQ(QVdbg_SetSymbolValue(parent, "@base", base), 1);
  EXPECT_EQ(Value(parent, "@label"), "'start'");
  model_.values = {{"@@error", "0"}, {"@@sqlstatus", "0"}, {"@@rowcount", "0"}};

  // Server answers for the trigger look-up and the table's columns.
  server_.OnLanguagePattern("^select object_id\\('",
                            Reply().Rows({{{"", ColumnType::Int, 4}}, {{std::string("555")}}}));
  server_.OnLanguagePattern(
      "SOCle",
      Reply().Rows(
          {{{"", ColumnType::VarChar, 255}, {"name", ColumnType::VarChar, 255}, {"", ColumnType::Int, 4}},
           {{std::string("Tab/Trg"), std::string("stock_upd"), std::string("2")}}}));
  server_.OnLanguagePattern(
      "SELECT colname, type, (idntity|convert)",
      Reply().Done(3).Rows(
          {{{"colname", ColumnType::VarChar, 255},
            {"type", ColumnType::VarChar, 255},
            {"idntity", ColumnType::Bit, 1, false},
            {"nulls", ColumnType::Bit, 1, false}},
           {{std::string("qty"), std::string("int"), std::string("0"), std::string("0")},
            {std::string("note"), std::string("varchar(20)"), std::string("0"), std::string("1")}}}));

  const Walk walk = StepThrough(parent,
                                {
                                    {3, {{{"@total", "20"}}}},
                                    {8, {{{"@key", "5"}, {"@@sqlstatus", "0"}}}},
                                    {9, {{{"Test", "1"}}, {{"Test", "1"}}, {{"Test", "0"}}}},
                                    {11, {{{"@total", "25"}}, {{"@total", "31"}}}},
                                    {12, {{{"@key", "6"}, {"@@sqlstatus", "0"}}, {{"@@sqlstatus", "2"}}}},
                                    {16, {{{"Test", "1"}}}},
                                    {17, {{{"@label", "done"}}}},
                                    {18, {{{"Return", "0"}}}},
                                },
                                [&](int32_t line) {
                                  if (line == 4) {
                                    EXPECT_EQ(Value(parent, "@total"), "20");
                                    StepIntoChild(parent);
                                  }
                                  if (line == 5) StepIntoTrigger(parent);
                                  return line == 4 || line == 5;
                                });
  EXPECT_EQ(walk.lines, (std::vector<int32_t>{2, 3,  4,  5,  6,  7, 8,  9,  10, 11, 12, 13,
                                              9, 10, 11, 12, 13, 9, 14, 15, 16, 17, 18}));
  EXPECT_EQ(Value(parent, "@total"), "31");
  EXPECT_EQ(Value(parent, "@label"), "'done'");

  // Batches written from the Parts' formats, in the library's listing order.
  const std::vector<std::string> globals = InOrder(parent, {"@@error", "@@sqlstatus", "@@rowcount"});
  const std::vector<std::string> three = InOrder(parent, {"@base", "@total"});
  auto loaded = [](const std::string& name) { return name == "@base" ? "10" : "NULL"; };
  EXPECT_EQ(walk.batches.at(3), "/* Debugger's header */\r\nDECLARE " + three[0] + " int\r\n      , " +
                                    three[1] + " int\r\nSELECT " + three[0] + " = " + loaded(three[0]) +
                                    "\r\n     , " + three[1] + " = " + loaded(three[1]) +
                                    "\r\n/* Rewritten query */\r\nSELECT @total = @base * 2\r\n/* Debugger's "
                                    "footer#1 */\r\n" +
                                    Selected(globals) + "/* Debugger's footer#2 */\r\n" + Selected(three));
  EXPECT_EQ(walk.batches.at(6),
            "/* Rewritten query */\r\nDECLARE c CURSOR FOR SELECT id FROM stock WHERE qty > 20\r\n");
  EXPECT_EQ(walk.batches.at(18),
            "/* Debugger's header */\r\nDECLARE @#error int\r\nSELECT @#error = 0\r\n"
            "/* Rewritten query */\r\nSELECT 'Return' = -6 * ABS(SIGN(@#error))\r\n" +
                Selected(globals, true));

  // Every record exited, then the last closing, traced.
  End(parent);
  EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
  win::testing::ScriptedMessageBoxes boxes;
  EXPECT_EQ(QVdbg_OpenLibrary(&output_, 1, 0), 1);
  EXPECT_EQ(QVdbg_CloseLibrary(&output_), 1);
  EXPECT_EQ(QVdbg_CloseLibrary(&output_), 1);
  EXPECT_EQ(boxes.count(), 0u);
  for (const char* leak : {"DBG_LEAK.#1", "DBG_LEAK.#2", "DBG_LEAK.#3"})
    EXPECT_FALSE(std::filesystem::exists(directory_ / leak)) << leak;
  EXPECT_FALSE(parseHandlers_.empty());
  for (int32_t handler : parseHandlers_) EXPECT_EQ(HeapKeepDLL_GoodMemHandlerNo(handler), 0) << handler;
  // The buffer of the table's column list stays the library's until it is
  // unloaded; every other block is back.
  EXPECT_EQ(win::LiveGlobalBlocks(), blocksAtStart_ + 1);
  EXPECT_EQ(RemarksAndErrors(), std::vector<std::string>{});
}

TEST_F(SteppingEndToEnd, TheCursorLoopOfDialectFive) {
  std::string text = kLoop5;
  sQVDBG* record = Begin(text, 'P', "db.dbo.loop5", 201, nullptr, 5);
  ASSERT_NE(record, nullptr);
  char limit[] = "3";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@limit", limit), 1);
  model_.values = {{"@@error", "0"}, {"@@fetch_status", "0"}};
  const Walk walk = StepThrough(record, {
                                            {3, {{{"@total", "0"}}}},
                                            {5, {{{"@limit", "7"}}}},
                                            {7, {{{"@key", "8"}, {"@@fetch_status", "0"}}}},
                                            {8, {{{"Test", "1"}}, {{"Test", "0"}}}},
                                            {10, {{{"@total", "8"}}}},
                                            {11, {{{"@@fetch_status", "-1"}}}},
                                            {15, {{{"Return", "0"}}}},
                                        });
  EXPECT_EQ(walk.lines, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 8, 13, 14, 15}));
  EXPECT_EQ(Value(record, "@total"), "8");
  // Microsoft servers declare the cursor with its variables in the batch;
  // the OPEN declares it again with the variable's current value first.
  EXPECT_NE(walk.batches.at(4).find("DECLARE c CURSOR FOR SELECT id FROM stock WHERE qty > @limit"),
            std::string::npos)
      << walk.batches.at(4);
  EXPECT_NE(walk.befores.at(6).find("qty > 7"), std::string::npos) << walk.befores.at(6);
  EXPECT_NE(walk.batches.at(8).find("IF ( @#fetch_status = 0 )"), std::string::npos) << walk.batches.at(8);
  EXPECT_NE(walk.batches.at(14).find("DEALLOCATE c"), std::string::npos) << walk.batches.at(14);
  End(record);
  EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
  EXPECT_EQ(QVdbg_CloseLibrary(&output_), 1);
  for (int32_t handler : parseHandlers_) EXPECT_EQ(HeapKeepDLL_GoodMemHandlerNo(handler), 0) << handler;
  EXPECT_EQ(win::LiveGlobalBlocks(), blocksAtStart_);
  EXPECT_EQ(RemarksAndErrors(), std::vector<std::string>{});
}

}  // namespace
