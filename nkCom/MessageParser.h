// Cutting a received message text into its whitespace-separated fields, in place.
#pragma once

#include <cstddef>

namespace nkcom {

inline constexpr int MaxFields = 31;
inline constexpr std::size_t FieldTableEntries = MaxFields + 1;

// Decodes the quoted field that starts at start (the byte after the opening quote) in place
// and terminates it. Returns the position just after the closing quote, or the terminating
// zero of an unclosed field; null when a backslash ends the text.
char* UnescapeQuotedField(char* start);

// Cuts text into at most 31 fields; fields receives them and a null entry after the last.
// Returns the number of fields, or 0 when a quoted field cannot be decoded (the table is then
// left unterminated).
int ParseMessage(char** fields, char* text);

} // namespace nkcom
