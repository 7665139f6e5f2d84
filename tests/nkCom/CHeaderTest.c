/* Compiled as C: the public header must be valid C, and the six functions must link. */
#include "nkCom.h"

#include <stdio.h>
#include <string.h>

int main(void) {
    char escaped[64];
    char text[] = "REMOTE: \"a b\" x";
    char* fields[32];
    int count;

    if (NKCOM_esc("\"", escaped) != escaped || strcmp(escaped, "\\\"") != 0) {
        fprintf(stderr, "NKCOM_esc failed\n");
        return 1;
    }
    count = NKCOM_parse(fields, text);
    if (count != 3 || strcmp(fields[1], "a b") != 0 || fields[3] != NULL) {
        fprintf(stderr, "NKCOM_parse failed\n");
        return 1;
    }
    if (NKCOM_parsevb(NULL, text) != 1) {
        fprintf(stderr, "NKCOM_parsevb failed\n");
        return 1;
    }

    /* The endpoint functions: send without an endpoint and a second close do nothing. */
    NKCOM_send("before init");
    NKCOM_close();
    NKCOM_init(NULL, 1027, "127.255.255.255", 47913);
    NKCOM_send("from the C header test");
    NKCOM_send(NULL);
    NKCOM_close();
    NKCOM_close();
    NKCOM_send("after close");
    return 0;
}
