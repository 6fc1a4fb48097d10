// Texts of the repository queries' records: cleaning of free texts and the
// codes of repository values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace schemagen {

// Bytes of the caller's base-type buffer of TalkMM_Get_UDT_Attributes.
constexpr size_t kUdtBaseTypeSize = 31;

// Which separator bytes a free text of the repository is cleaned of.
enum class FreeTextBytes {
  kFieldEnds,           // 0x01
  kFieldAndRecordEnds,  // 0x01 and 0x02
};
// What an empty free text becomes.
enum class EmptyText { kKept, kBlank };

// Replaces the separator bytes of `text` by blanks in place; an empty text
// becomes one blank with EmptyText::kBlank (the buffer holds 2 bytes or more).
void CleanFreeText(char* text, FreeTextBytes bytes, EmptyText empty);

// Code of a sub-type set kind (0 "E", 1 "X", 2 "+", 3 "X+"); null for
// another value.
const char* SubTypeSetCode(uint8_t kind);
// Code of a dependency kind (0 "E", 1 "X", 2 "S", 4 "T", 5 "XT", 8 "I");
// null for another value.
const char* DependencyCode(uint8_t kind);

// Repository table of an object kind (A Tab, B Bat, P Spr, T Trg, V Vew,
// W Win); null for another letter.
const char* KindTable(uint8_t kind);
// The part template (1 to 5) that lists objects of `otherKind` linked to a
// root of `rootKind`, as callees (`callees`) or as callers; 0 when no part
// answers that question.
int32_t CrossReferencePart(bool callees, uint8_t rootKind, uint8_t otherKind);
// The text of part template `part` (1 to 5), each line ended by CR LF.
const char* CrossReferenceTemplate(int32_t part);

}  // namespace schemagen
