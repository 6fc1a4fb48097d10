// Labels the grammar produces (parsecore's list; son layouts in LABELS.md),
// and those that differ between the System 10/11 and Microsoft grammars.
#pragma once

#include <parsecore/labels.h>

#include <cstdint>

namespace parseforest::label {

using namespace parsecore::label;
using parsecore::kLabelBetween;
using parsecore::kLabelComparison;
using parsecore::kLabelIn;
using parsecore::kLabelLike;
using parsecore::kLabelOperator;
using parsecore::kLabelSubQuery;

struct CursorLabels {
  uint32_t declare, forUpdate, forUpdateOf, readOnly, open, close, deallocate, fetchInto;
};
constexpr CursorLabels kSybaseCursors{kDeclareCursorSybase, kForUpdateSybase, kForUpdateOfSybase,
                                      kReadOnlySybase,      kOpenSybase,      kCloseSybase,
                                      kDeallocateSybase,    kFetchIntoSybase};
constexpr CursorLabels kMicrosoftCursors{kDeclareCursorMicrosoft, kForUpdateMicrosoft, kForUpdateOfMicrosoft,
                                         kReadOnlyMicrosoft,      kOpenMicrosoft,      kCloseMicrosoft,
                                         kDeallocateMicrosoft,    kFetchIntoMicrosoft};

}  // namespace parseforest::label
