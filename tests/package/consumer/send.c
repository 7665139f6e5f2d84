/* A program of the network that links the installed nkCom: sends its text to the loopback
 * broadcast address on the port given. */
#include <nkCom.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: send PORT TEXT\n");
        return 2;
    }
    NKCOM_init(NULL, 1027, "127.255.255.255", (unsigned)atoi(argv[1]));
    NKCOM_send(argv[2]);
    NKCOM_close();
    return 0;
}
