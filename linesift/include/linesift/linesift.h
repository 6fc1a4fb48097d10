// linesift: text routines on T-SQL source.
#pragma once

#include <linesift/comment_blanking.h>
#include <linesift/copies.h>
#include <linesift/line_breaks.h>
#include <linesift/sort_order_compare.h>
#include <linesift/word_search.h>
