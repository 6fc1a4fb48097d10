// The one operation through which symbols are inserted, given data, bound,
// unbound, freed and removed.
#include "dbg_symb.h"

#include "procstep_module.h"

// Checks a request against the flag rules, then carries it out on one table in a fixed order:
// unbind, free, delete, insert, bind, allocate. Old data goes before new data comes, so one call
// can replace what a symbol holds. A refused request changes nothing and returns 0. Later failures
// also give 0, but some of them are only recorded and the remaining steps still run.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// True when at least one of the bits is set, not only when all are; the rules below pass several
// bits to mean "one of these".
bool Has(uint32_t flags, uint32_t bits) { return (flags & bits) != 0; }

// The message of the first rule the request breaks, or -1.
int RefusalOf(const tbl_symb* table, uint32_t flags, const char* name, uint32_t kind,
              const sSYMBdata* bindTo) {
  if (!table) return kMsgBadArgument;
  if (!name || !*name) return kMsgBadArgument;
  if (!Has(flags, SYMB_MNG_INSERT | SYMB_MNG_KEEP | SYMB_MNG_DELETE)) return kMsgInconsistentArguments;
  if (Has(flags, SYMB_MNG_INSERT) &&
      !Has(flags, SYMB_MNG_ALLOC | SYMB_MNG_UNBOUND | SYMB_MNG_BIND | SYMB_MNG_UNBIND | SYMB_MNG_FREE))
    return kMsgInconsistentArguments;
  if (Has(flags, SYMB_MNG_DELETE) && !Has(flags, SYMB_MNG_UNBIND | SYMB_MNG_FREE))
    return kMsgInconsistentArguments;
  if (Has(flags, SYMB_MNG_UNBOUND) && Has(flags, SYMB_MNG_BIND)) return kMsgExclusivity;
  if (Has(flags, SYMB_MNG_BIND) && Has(flags, SYMB_MNG_ALLOC)) return kMsgExclusivity;
  if (Has(flags, SYMB_MNG_BIND) && !bindTo) return kMsgExclusivity;
  if (bindTo && !Has(flags, SYMB_MNG_BIND)) return kMsgExclusivity;
  // Kind and data go together: ALLOC or BIND with kind 0 is refused, and so is a nonzero kind on a
  // request such as KEEP with FREE.
  if (Has(flags, SYMB_MNG_ALLOC | SYMB_MNG_BIND) && kind == 0) return kMsgExclusivity;
  if (kind != 0 && !Has(flags, SYMB_MNG_ALLOC | SYMB_MNG_BIND)) return kMsgExclusivity;
  return -1;
}

}  // namespace

int32_t QVdbg_SymbolManage(tbl_symb* table, uint32_t flags, const char* name, uint32_t kind,
                           sSYMBdata* bindTo) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SymbolManage()");
  const int refusal = RefusalOf(table, flags, name, kind, bindTo);
  if (refusal >= 0) PROCSTEP_RETURN_ERROR(refusal, 0);
  int32_t result = 1;
  symbol_elt* element = SymStoreDLL_Symbol_Exists(name, table);
  // Unbinding gives up the reference and lowers the count, but leaves the block itself alone.
  // Clearing the pointer also keeps the FREE step below from releasing that block when both flags
  // are set.
  if (Has(flags, SYMB_MNG_UNBIND) && element && element->data) {
    auto* data = static_cast<sSYMBdata*>(element->data);
    if (--data->BindCount < 0) PROCSTEP_RECORD(kMsgBindCountNegative);
    element->data = nullptr;
  }
  if (Has(flags, SYMB_MNG_FREE) && element && element->data) {
    if (!QVdbg_FreeSymbolData(static_cast<sSYMBdata*>(element->data))) {
      PROCSTEP_RECORD(kMsgSymbolManagement);
      result = 0;
    }
    element->data = nullptr;
  }
  if (Has(flags, SYMB_MNG_DELETE) && !Has(flags, SYMB_MNG_INSERT | SYMB_MNG_KEEP)) {
    if (element) {
      if (!SymStoreDLL_Symbol_Deletes(name, table)) {
        PROCSTEP_RECORD(kMsgSymbolManagement);
        result = 0;
      }
      element = nullptr;
    } else {
      PROCSTEP_RECORD(kMsgSymbolManagement);
      result = 0;
    }
  }
  if (!Has(flags, SYMB_MNG_INSERT)) FAULTLOG_RETURN(result);
  if (!element && !Has(flags, SYMB_MNG_KEEP)) {
    element = SymStoreDLL_Symbol_Inserts(name, table);
    if (!element) PROCSTEP_RETURN_ERROR(kMsgSymbolManagement, 0);
  }
  // INSERT with KEEP on a missing name leaves nothing to bind or allocate.
  if (!element) PROCSTEP_RETURN_ERROR(kMsgSymbolManagement, 0);
  if (Has(flags, SYMB_MNG_BIND)) {
    if (kind != bindTo->KindBits) {
      PROCSTEP_RECORD(kMsgBindKindMismatch);
      PROCSTEP_RECORD(kMsgSymbolManagement);
      result = 0;
    }
    element->data = bindTo;
    ++bindTo->BindCount;
  }
  if (Has(flags, SYMB_MNG_ALLOC)) {
    // A symbol that already has data keeps its block and only gets its kind bits replaced; adding
    // FREE to the request makes it start with a new block.
    if (!element->data) element->data = QVdbg_AllocSymbolData();
    if (!element->data) PROCSTEP_RETURN_ERROR(kMsgSymbolManagement, 0);
    static_cast<sSYMBdata*>(element->data)->KindBits = kind;
  }
  FAULTLOG_RETURN(result);
}

}  // namespace procstep
