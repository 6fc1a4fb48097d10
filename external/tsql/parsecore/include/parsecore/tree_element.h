// The elements of a T-SQL syntax tree. One layout serves nodes, lists,
// leaves and comment items, so that clients read and write their members
// directly. Every element lives in a heapkeep memory handler (`heap`),
// most of them many to one of its blocks.
//
// Byte offsets on 64 bits:
//   0 kind, 1 blockPlace (2 bytes; clients leave them unread), 3 a byte
//   unread, 4 heap, 8 parent, 16 next, 24 value.
//   Node, list: 24 label (32 bits), 28 a word not used, 32 instrNo,
//     36 sonCount, 40 sons; the son slots follow at 48. A node's block
//     ends there: 48 bytes plus 8 per son, and it has no leaf part.
//   Leaf, comment item: 32 line, 36 column, 40 endLine, 44 endColumn,
//     48 comments; 56 bytes, then a constant's or comment's text.
#pragma once

#include <symstore/sym_store.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// Kind letters of the first byte.
enum {
  TSQL_NODE = 0,         // grammar construct
  TSQL_LIST = 1,         // list: son 0 an item, each later son a pair (separator, item)
  TSQL_IDENT = 'I',      // identifier; `value.entry` is its name-table entry
  TSQL_EXTERNAL = 'e',   // identifier marked external by a client; same payload as 'I'
  TSQL_KEYWORD = 'K',    // keyword; `value.code`
  TSQL_CONSTANT = 'C',   // constant; `value.text`, written as it stands (quotes included)
  TSQL_CHAR = 'X',       // single character; `value.character`
  TSQL_END = '%',        // end leaf: carries only the comments at the end of the text
  TSQL_DISCARDED = '*',  // leaf dropped by a client
  TSQL_COMMENT = '/'     // comment item; `value.text`
};

// Labels of label sets: the end of a set, and the abstract element that is
// never a member of one.
#define TSQL_LABEL_END 0x80000003u
#define TSQL_LABEL_ABSTRACT 0x80000001u

// A text held by a constant leaf or a comment item.
typedef struct TSQL_TEXT {
  char* text;
} TSQL_TEXT;

typedef struct TSQL_ELT TSQL_ELT;

// Node and list members. The node's first unused word is the upper half of
// the value slot, just after the label.
typedef struct TSQL_NODE_PART {
  int32_t instrNo;   // instruction number written by clients; 0 from the parser
  int32_t sonCount;  // number of son slots; the word clients leave unread
  TSQL_ELT** sons;   // son slots in text order; null for an absent optional son
} TSQL_NODE_PART;

// Leaf and comment-item members. Lines and columns count from 1; the end
// position is the one just after the last character.
typedef struct TSQL_LEAF_PART {
  int32_t line;
  int32_t column;
  int32_t endLine;
  int32_t endColumn;
  // Leaf: the first comment item before it (the items of one leaf are
  // chained by `next`). Comment item: the next comment item of the text.
  TSQL_ELT* comments;
} TSQL_LEAF_PART;

struct TSQL_ELT {
  char kind;              // TSQL_NODE, TSQL_LIST or a leaf letter
  uint8_t blockPlace[2];  // the parser's: where the element lies in its block
  uint8_t spare;
  int32_t heap;      // heapkeep handler that holds the element
  TSQL_ELT* parent;  // enclosing node or list; null at the root
  // Leaf: the next leaf in text order. Node or list: the next element of
  // the tree's node list. Comment item: the next item before the same leaf.
  TSQL_ELT* next;
  union {
    uint32_t label;      // node, list: grammar label (below 65,536); a word not used follows
    symbol_elt* entry;   // 'I', 'e': interned entry; entry->name is the name
    TSQL_TEXT* text;     // 'C', comment item
    uint32_t code;       // 'K': keyword code
    uint32_t character;  // 'X': the character in the low byte
  } value;
  union {
    TSQL_NODE_PART node;
    TSQL_LEAF_PART leaf;
  } u;
};

#define TSQL_NODE_BYTES (offsetof(TSQL_ELT, u) + sizeof(TSQL_NODE_PART))
#define TSQL_LEAF_BYTES sizeof(TSQL_ELT)

#if UINTPTR_MAX == 0xffffffffffffffffu
static_assert(offsetof(TSQL_ELT, heap) == 4 && offsetof(TSQL_ELT, value) == 24 && offsetof(TSQL_ELT, u) == 32,
              "element head");
static_assert(TSQL_NODE_BYTES == 48 && TSQL_LEAF_BYTES == 56, "node and leaf sizes");
#endif

// Writer of one leaf's text, installed per leaf kind: appends to the
// zero-ended text in `output` without passing `capacity` bytes (terminator
// included). A null output resets the writer; a null leaf writes nothing.
typedef void (*TSQL_TxtWriter)(char* output, TSQL_ELT* leaf, size_t capacity);

}  // extern "C"
