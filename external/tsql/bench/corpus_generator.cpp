// Generated procedures and triggers. Each object is made of statement
// groups written once here; "`" in a group stands for the object's number,
// so that names differ from object to object as in a real database.
#include "corpus_generator.h"

#include <algorithm>
#include <string_view>

namespace tsqlbench {
namespace {

// The dialects differ in which statement groups their objects get; see Procedure and Trigger for
// the choice.
enum Dialect { kSybase49, kSybase10, kMicrosoft60, kMicrosoft65 };

// Versions 1, 3 and 5 have a dialect of their own; any other number, such as 2 or 4, is taken as
// kSybase10.
Dialect DialectOf(int32_t version) {
  if (version == 1) return kSybase49;
  if (version == 3) return kMicrosoft60;
  return version == 5 ? kMicrosoft65 : kSybase10;
}

bool IsMicrosoft(Dialect dialect) { return dialect == kMicrosoft60 || dialect == kMicrosoft65; }

// The groups that follow rely on the parameters declared here. "as" must stay alone on its line
// and be the first such line, because OneCorpusProcedure cuts the header off there; the comment
// line after it counts as part of the body.
const char* const kHeader =
    "create procedure dbo.proc_` @id int, @name varchar(30) = null, @total money = 0 output,\n"
    "  @flag char(1) = default\n"
    "as\n"
    "/* procedure `: reads, changes and reports orders */\n";

// Statements every dialect reads.
const char* const kCommon =
    "declare @qty int, @left int, @msg varchar(255), @rc int, @price numeric(10, 2)\n"
    "set nocount on\n"
    "set rowcount 100\n"
    "select @qty = qty, @price = price from orders_` holdlock where id = @id\n"
    "select o.id, c.name, o.qty * 2 + 1 as doubled into #work_` from orders_` o, customers c\n"
    "  where o.cust = c.id and o.qty between 1 and 10 and c.name not like 'x%' escape '!'\n"
    "select type, count(*), sum(price), avg(distinct price) from titles\n"
    "  group by type having count(*) > 1 order by type desc\n"
    "select a, t.b from db..t_` t, u where t.a = u.a and t.c is not null\n"
    "select a from t_` where b in (select c from u where u.d = @id) or not exists (select 1 from v_`)\n"
    "select type, price from titles_` order by type compute sum(price) by type compute sum(price), "
    "max(price)\n"
    "select convert(char(10), getdate(), 101), -@qty * (2 + 3) % 4, 'it''s', @@rowcount\n"
    "insert into shipped_` (id, qty) values (@id, @qty)\n"
    "insert #work_` select id, name, qty from orders_` where qty > 0\n"
    "update stock set qty = qty - 1, at = getdate() where item = @id and qty >= 1\n"
    "delete from #work_` where qty <> 2\n"
    "delete audit where id in (select id from orders_`)\n"
    "if @@rowcount = 0\n"
    "begin\n"
    "  raiserror 20001 'no order %1!', @id\n"
    "  return -1\n"
    "end\n"
    "else\n"
    "  print 'found', @name\n"
    "while @qty > 0\n"
    "begin\n"
    "  select @qty = @qty - 1  /* one less */\n"
    "  if @qty = 5 continue\n"
    "  if @qty < 2 break\n"
    "end\n"
    "exec @rc = audit..log_it @id, @msg output, @kind = 'x', @when = default with recompile\n"
    "execute proc_`;2 @id, @flag = @flag out\n"
    "exec @name\n"
    "begin tran t_`\n"
    "save tran s_`\n"
    "rollback tran s_`\n"
    "commit tran t_`\n"
    "create table #t_` (a int not null, b varchar(20) null)\n"
    "truncate table #t_`\n"
    "drop table #t_`, #work_`\n"
    "waitfor delay '00:00:01'\n"
    "if @flag = 'Z'\n"
    "begin\n"
    "  dbcc checkdb(db_`)\n"
    "  checkpoint\n"
    "  kill @rc\n"
    "  drop procedure old_`\n"
    "  drop view v_`\n"
    "  shutdown with nowait\n"
    "end\n";

// Cursors, which 4.2 - 4.9x lacks.
const char* const kCursors =
    "declare c_` cursor for select id, qty from orders_` where qty > 0 for read only\n"
    "open c_`\n"
    "fetch c_` into @id, @qty\n"
    "while @@sqlstatus = 0\n"
    "begin\n"
    "  exec note @id  -- one row\n"
    "  fetch c_` into @id, @qty\n"
    "end\n"
    "close c_`\n"
    "deallocate cursor c_`\n";

// CASE, EXECUTE of a string, bracketed names, optimizer hints, scrolling
// cursors and string headings after AS.
const char* const kMicrosoftOnly =
    "select @msg = case when @qty > 10 then 'L' when @qty > 5 then 'M' else 'S' end\n"
    "select [order], [group by] from [odd table `] where [order] = @id\n"
    "select o.id as 'order', o.qty from orders_` o (nolock index = ix_`) where o.qty > @qty\n"
    "declare s_` insensitive scroll cursor for select id from orders_` (holdlock) for read only\n"
    "exec ('drop table ' + @name)\n";

// INSERT ... EXECUTE, joined tables and CUBE, which came with Microsoft 6.5.
const char* const kMicrosoft65Only =
    "insert #work_` exec ('select id, name, qty from orders_` where id = ' + @name)\n"
    "select o.id, c.name, sum(o.qty) from orders_` o inner join customers c on o.cust = c.id\n"
    "  left outer join (stock s cross join items i) on s.item = o.id\n"
    "  group by o.id, c.name with cube\n";

// Uses @rc, which the common group declares. The label carries the object's number, so it stays
// distinct when OneCorpusProcedure puts many bodies into one procedure.
const char* const kFooter =
    "goto done_`\n"
    "done_`:\n"
    "return @rc\n";

// A whole trigger of 13 lines by itself. It ends with a complete statement and a line end, so that
// kSybaseTrigger can simply be put after it.
const char* const kTrigger =
    "create trigger orders_upd_` on orders_` for insert, update, delete\n"
    "as\n"
    "if update(qty)\n"
    "begin\n"
    "  if exists (select 1 from inserted i, deleted d where i.id = d.id and i.qty < 0)\n"
    "  begin\n"
    "    rollback transaction\n"
    "    print 'negative quantity'\n"
    "    return\n"
    "  end\n"
    "end\n"
    "delete audit_` where id in (select id from deleted)\n"
    "insert audit_` (id, qty) select id, qty from inserted\n";

// System 10/11's ROLLBACK TRIGGER with its RAISERROR.
const char* const kSybaseTrigger =
    "if exists (select 1 from inserted where qty > 1000)\n"
    "  rollback trigger with raiserror 20002 'too many in order %1!', @@rowcount\n";

// Appends to `out` and replaces each backtick, so with number 12 "orders_`" becomes "orders_12". A
// group therefore cannot contain a backtick of its own.
void AppendExpanded(std::string& out, std::string_view text, const std::string& number) {
  for (char c : text) {
    if (c == '`')
      out += number;
    else
      out += c;
  }
}

// The order of the groups matters: the header opens the procedure, the common group declares the
// variables that the later ones use, and the footer returns. Each dialect takes the common part
// and adds to it, so kMicrosoft65 gets all groups while kSybase49 gets no cursors and no
// additions.
std::string Procedure(Dialect dialect, int n) {
  std::string number = std::to_string(n);
  std::string text;
  AppendExpanded(text, kHeader, number);
  AppendExpanded(text, kCommon, number);
  if (dialect != kSybase49) AppendExpanded(text, kCursors, number);
  if (IsMicrosoft(dialect)) AppendExpanded(text, kMicrosoftOnly, number);
  if (dialect == kMicrosoft65) AppendExpanded(text, kMicrosoft65Only, number);
  AppendExpanded(text, kFooter, number);
  return text;
}

std::string Trigger(Dialect dialect, int n) {
  std::string text;
  AppendExpanded(text, kTrigger, std::to_string(n));
  // Only kSybase10 gets the extra two lines; kSybase49 and both Microsoft dialects have the same
  // trigger text.
  if (dialect == kSybase10) AppendExpanded(text, kSybaseTrigger, std::to_string(n));
  return text;
}

}  // namespace

// Gives the same corpus for the same arguments, as nothing but the version and the running number
// goes into the texts.
Corpus GenerateCorpus(int32_t version, size_t minLines) {
  Dialect dialect = DialectOf(version);
  Corpus corpus;
  // Objects are added whole until the count is reached, so the corpus may have more than
  // `minLines` lines, by less than the length of its last object. A `minLines` of 0 gives no
  // objects.
  for (int n = 1; corpus.lines < minLines; ++n) {
    // One object in eight is a trigger.
    std::string text = n % 8 == 0 ? Trigger(dialect, n) : Procedure(dialect, n);
    // Lines are counted by their line ends, which works because each group ends with one. It has
    // to come before the next line, which moves the text away.
    corpus.lines += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    corpus.objects.push_back(std::move(text));
  }
  return corpus;
}

// Builds a single procedure from the bodies that GenerateCorpus would spread over many, under one
// header with the same parameters, so that a long text can be had without many objects.
std::string OneCorpusProcedure(int32_t version, size_t minLines) {
  std::string text =
      "create procedure dbo.big_mix @id int, @name varchar(30) = null, @total money = 0 output,\n"
      "  @flag char(1) = default\n"
      "as\n";
  // The three line ends of the header above.
  size_t lines = 3;
  const Dialect dialect = DialectOf(version);
  for (int n = 1; lines < minLines; ++n) {
    // Numbers divisible by 8 are left out and not replaced, so body 7 is followed by body 9 and
    // the names match those of the corpus's procedures.
    if (n % 8 == 0) continue;  // the corpus's triggers
    const std::string procedure = Procedure(dialect, n);
    // Skips the four characters of the first "\nas\n", so the body starts at the header's comment
    // line. The search relies on the layout of kHeader; the aliases further down, as in "2 + 1 as
    // doubled", have no line ends around them.
    const std::string body = procedure.substr(procedure.find("\nas\n") + 4);
    lines += static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
    text += body;
  }
  return text;
}

}  // namespace tsqlbench
