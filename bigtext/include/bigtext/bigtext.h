// bigtext: string, character-set and character-map functions on zero-ended
// 8-bit texts, the growable string and the rotating formatted-text area.
// Bad arguments are recorded as warnings in faultlog's error store.
#pragma once

#include <bigtext/big_text_search.h>
#include <bigtext/big_text_sets.h>
#include <bigtext/big_text_trims.h>
#include <bigtext/big_text_types.h>
#include <bigtext/big_text_wordforms.h>
#include <bigtext/case_compare_copy.h>
#include <bigtext/grwstr.h>
#include <bigtext/length_search.h>
#include <bigtext/mapped_strings.h>
#include <bigtext/maps.h>
#include <bigtext/multireplace.h>
#include <bigtext/replace.h>
#include <bigtext/rotating_printf.h>
