// The exported text functions. They keep no state and touch only the caller's buffers.
#include "include/nkCom.h"

#include "FieldEscaping.h"
#include "MessageParser.h"
#include "StringArrayParse.h"

extern "C" {

NKCOM_API char* NKCOM_CALL NKCOM_esc(const char* source, char* destination) {
    return nkcom::EscapeField(source, destination);
}

NKCOM_API int NKCOM_CALL NKCOM_parse(char** fields, char* text) {
    return nkcom::ParseMessage(fields, text);
}

NKCOM_API int NKCOM_CALL NKCOM_parsevb(NkSafeArray** array, char* text) {
    return nkcom::ParseIntoStringArray(array, text);
}

} // extern "C"
