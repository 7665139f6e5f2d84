// The second process of the two-process test: opens the endpoint on the port, says "ready",
// sends its text when told "go", and succeeds when its own text and the other one arrived.
#include "Messaging.h"
#include "nkCom.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

class Receiver final : public nkmsg::MessageHandler {
public:
    std::set<std::string> awaited;
    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam,
                                 nkmsg::LParam lParam) override {
        if (message == 1027) {
            awaited.erase(reinterpret_cast<const char*>(lParam));
            if (awaited.empty()) {
                nkmsg::Quit(0);
            }
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: EndpointPeer PORT OWN-TEXT OTHER-TEXT\n");
        return 2;
    }
    Receiver receiver;
    receiver.awaited = {argv[2], argv[3]};
    NkWindow* window = nkmsg::CreateTarget(receiver);
    NKCOM_init(window, 1027, "127.255.255.255", static_cast<unsigned>(std::atoi(argv[1])));
    std::printf("ready\n");
    std::fflush(stdout);
    char go[8];
    if (std::fgets(go, sizeof go, stdin) == nullptr) {
        return 1;
    }
    NKCOM_send(argv[2]);
    nkmsg::SetThreadTimer(
        0, 10000, [](nkmsg::TimerId, void*) { nkmsg::Quit(1); }, nullptr);
    const int result = nkmsg::Run();
    NKCOM_close();
    return result;
}
