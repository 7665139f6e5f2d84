// A program of the network that receives through the installed nkCom: a window of the
// messaging layer takes each message that nkCom delivers, prints it and ends after the first.
#include <nkCom.h>
#include <nkMessaging.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kReceived = 1027;

class Receiver final : public nkmsg::MessageHandler {
public:
    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam,
                                 nkmsg::LParam lParam) override {
        if (message == kReceived) {
            std::printf("%s\n", reinterpret_cast<const char*>(lParam));
            std::fflush(stdout);
            nkmsg::Quit(0);
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: receive PORT\n");
        return 2;
    }
    Receiver receiver;
    NkWindow* window = nkmsg::CreateTarget(receiver);
    NKCOM_init(window, kReceived, "127.255.255.255", static_cast<unsigned>(std::atoi(argv[1])));
    const int code = nkmsg::Run();
    NKCOM_close();
    nkmsg::DestroyTarget(window);
    return code;
}
