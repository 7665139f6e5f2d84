// Shows the wire format at work: a message text framed into bytes and cut into datagrams, then
// a received byte stream (the datagrams, a stray datagram and two messages sharing one
// datagram) cut back into messages and their fields.
#include "DatagramFraming.h"
#include "FieldEscaping.h"
#include "MessageParser.h"
#include "MessageReceiver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using Datagram = std::vector<std::uint8_t>;

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    // Room for two digits, the space and the terminating zero; the bytes 0A FF become "0A FF "
    // with a space at the end.
    char two[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02X ", bytes[i]);
        out += two;
    }
    return out;
}

std::string Printable(const char* text) {
    std::string out;
    char escape[8];
    // Read as unsigned char because isprint must not be given a negative value, which a byte such
    // as 0xE9 would be where char is signed. That byte comes out as the four characters \xE9.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (std::isprint(*p)) {
            out += static_cast<char>(*p);
        } else {
            std::snprintf(escape, sizeof escape, "\\x%02X", *p);
            out += escape;
        }
    }
    return out;
}

// Both ends of the connection in one object: what is sent joins the back of the queue and what is
// received leaves from the front, so the order is kept. main also pushes datagrams of its own
// straight into the queue.
class Wire : public nkcom::DatagramSender, public nkcom::DatagramSource {
public:
    long SendDatagram(const std::uint8_t* bytes, std::size_t size) override {
        datagrams.emplace_back(bytes, bytes + size);
        std::printf("  datagram %zu: %zu bytes\n", datagrams.size(), size);
        return static_cast<long>(size);
    }
    long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) override {
        // Copied because pop_front destroys the element. The queue must not be empty here, as
        // front has nothing to return then.
        const Datagram next = datagrams.front();
        datagrams.pop_front();
        // The datagram has already left the queue, so one that is too large is lost and not
        // offered again.
        if (next.size() > capacity) {
            return -1;
        }
        std::memcpy(area, next.data(), next.size());
        return static_cast<long>(next.size());
    }
    std::deque<Datagram> datagrams;
};

class PrintingDelivery : public nkcom::MessageDelivery {
public:
    bool DeliverMessage(const char* text) override {
        std::printf("  delivered: %s\n", Printable(text).c_str());
        // ParseMessage takes a writable text, while the delivered one is const.
        std::string copy = text;
        char* fields[nkcom::FieldTableEntries];
        const int count = nkcom::ParseMessage(fields, copy.data());
        for (int i = 0; i < count; ++i) {
            std::printf("    field %d: %s\n", i + 1, Printable(fields[i]).c_str());
        }
        return true;
    }
};

// The buffer is sized from the length of the field before escaping, and the result is copied into
// a string before the buffer goes away. An empty field gives just the two quotes.
std::string Quoted(const char* field) {
    std::vector<char> escaped(nkcom::EscapedFieldCapacity(std::strlen(field)));
    return "\"" + std::string(nkcom::EscapeField(field, escaped.data())) + "\"";
}

} // namespace

int main(int argc, char** argv) {
    // The default name holds a byte outside ASCII, to show how it travels; the hex escape ends at
    // the "o", which is no hex digit.
    const char* sender = argc > 1 ? argv[1] : "Stud\xE9o 1";
    const std::string text = "REMOTE: " + Quoted(sender) + " " + Quoted("") + " " +
                             Quoted("AUXMIDI/1/144/60/100") + " 1";
    std::printf("message text: %s\n", Printable(text.c_str()).c_str());

    nkcom::FramedMessage framed;
    nkcom::FrameMessage(text.c_str(), framed);
    std::printf("framed (%zu bytes, checksum byte last):\n  %s\n", framed.size(),
                Hex(framed.data(), framed.size()).c_str());

    Wire wire;
    std::printf("sent:\n");
    nkcom::SendText(text.c_str(), wire);
    nkcom::FrameMessage("PING", framed);
    // The same frame is placed twice in one datagram, so the receiving side has to find the
    // boundary between the messages by itself.
    Datagram two(framed.data(), framed.data() + framed.size());
    two.insert(two.end(), framed.data(), framed.data() + framed.size());
    wire.datagrams.push_back(two);
    wire.datagrams.push_back({'b', 'a', 'd', 0xA0});
    std::printf("  then one datagram holding PING twice, then one with a wrong checksum\n");

    std::printf("received:\n");
    // Lives outside the loop so that bytes left over from one datagram are still there for the
    // next; the last line prints how many remain.
    nkcom::ReceiveBuffer buffer;
    PrintingDelivery delivery;
    while (!wire.datagrams.empty()) {
        nkcom::ReceiveMessages(buffer, wire, delivery);
    }
    std::printf("  (the wrong checksum was dropped; %zu bytes wait in the buffer)\n",
                buffer.size());
    return 0;
}
