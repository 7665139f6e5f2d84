// A sequencer that behaves like the kernel's, behind the ALSA service's table of calls: every
// open handle is a client of its own; ports of other clients come and go; subscriptions join a
// sender port to a destination port, the same pair only once (-EBUSY), and only while both
// exist (-EINVAL); an event that a port plays reaches the client of every port subscribed to it;
// the system's announce port (0:1) tells its subscribers of clients and ports that start and
// exit and of subscriptions made and removed; a client's input queue holds a limited number of
// events, and once it has overflowed the next read drops what it holds and gives -ENOSPC.
#pragma once

#include "midi/linux/AlsaSequencerCalls.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nkmidi::test {

class FakeAlsaSequencer {
public:
    FakeAlsaSequencer();
    ~FakeAlsaSequencer();
    FakeAlsaSequencer(const FakeAlsaSequencer&) = delete;
    FakeAlsaSequencer& operator=(const FakeAlsaSequencer&) = delete;

    // The calls that reach this sequencer (one at a time per test process).
    static const AlsaSequencerCalls& Calls();

    // What the kernel refuses: every open, when there is no sequencer device.
    int openResult = 0;
    // Events a client's queue holds before it overflows.
    std::size_t queueCapacity = 200;
    // Runs inside a subscription call before (or after) the kernel would make it, as another
    // process that changes the sequencer at that moment.
    std::function<void()> beforeSubscribe;
    std::function<void()> afterSubscribe;

    // Another process's client and its ports. Readable ports have SUBS_READ too.
    int AddClient(const std::string& name);
    int AddPort(int client, const std::string& name, unsigned capabilities = kReadable);
    void RemovePort(int client, int port);
    void RemoveClient(int client);
    // A subscription that another client makes, of its own port to a sender.
    bool Connect(snd_seq_addr_t sender, snd_seq_addr_t dest);
    // The port plays events; each reaches the subscribers of that port.
    void Play(snd_seq_addr_t port, const std::vector<snd_seq_event_t>& events);

    bool IsSubscribed(snd_seq_addr_t sender, snd_seq_addr_t dest);
    int SubscribeCalls();
    // Whether the program's clients have read everything that reached them.
    bool Drained();
    // The port that the program's client created.
    snd_seq_addr_t ProgramPort();
    int OpenClients();

    static constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

private:
    struct Client;
    struct Subscription {
        snd_seq_addr_t sender;
        snd_seq_addr_t dest;
    };

    static FakeAlsaSequencer& Current();
    static Client* ClientOf(snd_seq_t* handle);
    Client* FindClient(int id);
    bool PortExistsLocked(snd_seq_addr_t port) const;
    void DeliverLocked(snd_seq_addr_t sender, snd_seq_event_t event);
    void AnnounceLocked(snd_seq_event_type_t type, snd_seq_addr_t address);
    void RemoveSubscriptionsLocked(const std::function<bool(const Subscription&)>& which);
    int SubscribeLocked(snd_seq_addr_t sender, snd_seq_addr_t dest);

    // The table's functions.
    static int Open(snd_seq_t** handle, int streams, int mode);
    static int Close(snd_seq_t* handle);
    static int SetClientName(snd_seq_t* handle, const char* name);
    static int CreateSimplePort(snd_seq_t* handle, const char* name, unsigned capabilities,
                                unsigned type);
    static int ClientId(snd_seq_t* handle);
    static std::vector<SequencerPort> ListPorts(snd_seq_t* handle);
    static int Subscribe(snd_seq_t* handle, const snd_seq_addr_t& sender,
                         const snd_seq_addr_t& dest);
    static int Unsubscribe(snd_seq_t* handle, const snd_seq_addr_t& sender,
                           const snd_seq_addr_t& dest);
    static int PortExists(snd_seq_t* handle, int client, int port);
    static int PollDescriptorsCount(snd_seq_t* handle, short events);
    static int PollDescriptors(snd_seq_t* handle, pollfd* descriptors, unsigned space,
                               short events);
    static int EventInput(snd_seq_t* handle, snd_seq_event_t** event);

    std::mutex mutex_;
    int nextClient_ = 128;
    std::map<int, std::unique_ptr<Client>> clients_; // by id; 0 is the system
    std::vector<SequencerPort> ports_;
    std::vector<Subscription> subscriptions_;
    int subscribeCalls_ = 0;
};

} // namespace nkmidi::test
