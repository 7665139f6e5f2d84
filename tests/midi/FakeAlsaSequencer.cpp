/*
 * Keeps a whole sequencer in memory: clients, ports and subscriptions, all guarded by one mutex.
 * The static functions in the table find the live object through a file-wide pointer, so an object
 * must exist before any of them runs. Played events and the announce port's notices take the same
 * path: they are matched against the subscriptions, copied into the input queue of each subscribed
 * program client, signalled on its descriptor, and fetched by EventInput. Methods whose names end
 * in Locked expect the caller to hold the mutex; the others take it themselves and must not be
 * called with it held.
 */
#include "FakeAlsaSequencer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace nkmidi::test {

namespace {

// Set by the constructor and cleared by the destructor; the static table functions have no object
// of their own and come here for it.
FakeAlsaSequencer* current = nullptr;

// The sender of every notice: a client hears of changes only while one of its ports is subscribed
// to this address.
constexpr snd_seq_addr_t kAnnounce{SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};

bool Same(snd_seq_addr_t a, snd_seq_addr_t b) {
    return a.client == b.client && a.port == b.port;
}

// Both numbers must lie in 0 to 255, as the casts keep only the low eight bits.
snd_seq_addr_t Address(int client, int port) {
    return {static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
}

} // namespace

// One client: its name, whether a program's handle holds it, and its input queue with the
// descriptor that polls readable while something waits in it.
struct FakeAlsaSequencer::Client {
    int id = 0;
    std::string name;
    bool program = false;
    std::deque<snd_seq_event_t> queue;
    // Set when an event finds the queue full, cleared by the read that reports it.
    bool overflowed = false;
    // An eventfd for clients made by Open; it stays -1 for the system and for clients made by
    // AddClient.
    int descriptor = -1;
    snd_seq_event_t read{}; // the event handed out by the last read
};

FakeAlsaSequencer::FakeAlsaSequencer() {
    // Its id keeps the default 0, the system client's number, and it is no program client, so
    // nothing is ever queued for it.
    auto system = std::make_unique<Client>();
    system->name = "System";
    clients_[SND_SEQ_CLIENT_SYSTEM] = std::move(system);
    ports_.push_back({SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_TIMER,
                      kReadable | SND_SEQ_PORT_CAP_WRITE, "Timer", "System"});
    ports_.push_back(
        {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE, kReadable, "Announce", "System"});
    current = this;
}

FakeAlsaSequencer::~FakeAlsaSequencer() {
    for (auto& [id, client] : clients_) {
        // Handles that are still open at this point have their descriptors closed here.
        if (client->descriptor >= 0) {
            ::close(client->descriptor);
        }
    }
    current = nullptr;
}

FakeAlsaSequencer& FakeAlsaSequencer::Current() {
    return *current;
}

// A handle is the address of the Client that Open made, under another type; it is valid only until
// that client is removed.
FakeAlsaSequencer::Client* FakeAlsaSequencer::ClientOf(snd_seq_t* handle) {
    return reinterpret_cast<Client*>(handle);
}

FakeAlsaSequencer::Client* FakeAlsaSequencer::FindClient(int id) {
    const auto found = clients_.find(id);
    return found == clients_.end() ? nullptr : found->second.get();
}

const AlsaSequencerCalls& FakeAlsaSequencer::Calls() {
    // The functions are matched to the table's members by position, so their order here must
    // follow the struct's.
    static const AlsaSequencerCalls calls{
        Open,      Close,       SetClientName, CreateSimplePort,     ClientId,        ListPorts,
        Subscribe, Unsubscribe, PortExists,    PollDescriptorsCount, PollDescriptors, EventInput};
    return calls;
}

int FakeAlsaSequencer::AddClient(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto client = std::make_unique<Client>();
    // Shares the counter with Open, so ids rise from 128 in order of creation, whichever side
    // creates the client.
    client->id = nextClient_++;
    client->name = name;
    const int id = client->id;
    clients_[id] = std::move(client);
    AnnounceLocked(SND_SEQ_EVENT_CLIENT_START, Address(id, 0));
    return id;
}

int FakeAlsaSequencer::AddPort(int client, const std::string& name, unsigned capabilities) {
    std::lock_guard lock(mutex_);
    int port = 0;
    // Takes the lowest free number: with ports 0, 1 and 2 of which 1 was removed, the next port is
    // 1 again.
    while (PortExistsLocked(Address(client, port))) {
        ++port;
    }
    // The client must exist, since its name is read without a check.
    ports_.push_back({client, port, capabilities, name, FindClient(client)->name});
    // Keeps the list ordered by client and then port, the order in which ListPorts returns it and
    // ProgramPort searches it.
    std::stable_sort(ports_.begin(), ports_.end(), [](const auto& a, const auto& b) {
        return a.Client != b.Client ? a.Client < b.Client : a.Port < b.Port;
    });
    AnnounceLocked(SND_SEQ_EVENT_PORT_START, Address(client, port));
    return port;
}

// As the kernel deletes a port: its subscriptions first, each announced, then its exit.
void FakeAlsaSequencer::RemovePort(int client, int port) {
    std::lock_guard lock(mutex_);
    const snd_seq_addr_t gone = Address(client, port);
    RemoveSubscriptionsLocked(
        [&](const Subscription& s) { return Same(s.sender, gone) || Same(s.dest, gone); });
    std::erase_if(ports_,
                  [&](const SequencerPort& p) { return p.Client == client && p.Port == port; });
    AnnounceLocked(SND_SEQ_EVENT_PORT_EXIT, gone);
}

// A client that exits takes its ports with it; only the client's exit is announced.
void FakeAlsaSequencer::RemoveClient(int client) {
    std::lock_guard lock(mutex_);
    RemoveSubscriptionsLocked([&](const Subscription& s) {
        return s.sender.client == client || s.dest.client == client;
    });
    std::erase_if(ports_, [&](const SequencerPort& p) { return p.Client == client; });
    // Destroys the Client, so a handle to it dangles from here on; its descriptor is left to the
    // caller, as Close does.
    clients_.erase(client);
    AnnounceLocked(SND_SEQ_EVENT_CLIENT_EXIT, Address(client, 0));
}

bool FakeAlsaSequencer::Connect(snd_seq_addr_t sender, snd_seq_addr_t dest) {
    std::lock_guard lock(mutex_);
    // False when either port is missing or the pair is already joined.
    return SubscribeLocked(sender, dest) == 0;
}

void FakeAlsaSequencer::Play(snd_seq_addr_t port, const std::vector<snd_seq_event_t>& events) {
    // Held for the whole list, so no read comes between two events: with the default capacity and
    // an empty queue, 201 events in one call queue 200 and overflow on the last.
    std::lock_guard lock(mutex_);
    for (const snd_seq_event_t& event : events) {
        DeliverLocked(port, event);
    }
}

bool FakeAlsaSequencer::IsSubscribed(snd_seq_addr_t sender, snd_seq_addr_t dest) {
    std::lock_guard lock(mutex_);
    return std::any_of(subscriptions_.begin(), subscriptions_.end(), [&](const Subscription& s) {
        return Same(s.sender, sender) && Same(s.dest, dest);
    });
}

int FakeAlsaSequencer::SubscribeCalls() {
    std::lock_guard lock(mutex_);
    return subscribeCalls_;
}

bool FakeAlsaSequencer::Drained() {
    std::lock_guard lock(mutex_);
    return std::all_of(clients_.begin(), clients_.end(), [](const auto& entry) {
        // An overflow that no read has reported yet counts as something left to read.
        return entry.second->queue.empty() && !entry.second->overflowed;
    });
}

snd_seq_addr_t FakeAlsaSequencer::ProgramPort() {
    std::lock_guard lock(mutex_);
    for (const SequencerPort& port : ports_) {
        const Client* client = FindClient(port.Client);
        if (client != nullptr && client->program) {
            return Address(port.Client, port.Port);
        }
    }
    // Without a program port the result is 0:0.
    return {};
}

int FakeAlsaSequencer::OpenClients() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(),
                                          [](const auto& entry) { return entry.second->program; }));
}

bool FakeAlsaSequencer::PortExistsLocked(snd_seq_addr_t port) const {
    return std::any_of(ports_.begin(), ports_.end(), [&](const SequencerPort& p) {
        return p.Client == port.client && p.Port == port.port;
    });
}

// The event is a copy, so that the source and each subscriber's destination can be written into
// it.
void FakeAlsaSequencer::DeliverLocked(snd_seq_addr_t sender, snd_seq_event_t event) {
    event.source = sender;
    for (const Subscription& subscription : subscriptions_) {
        if (!Same(subscription.sender, sender)) {
            continue;
        }
        Client* client = FindClient(subscription.dest.client);
        // Subscriptions of other processes' clients exist and can be queried, but those clients
        // have no queue reader and no descriptor to signal.
        if (client == nullptr || !client->program) {
            continue;
        }
        event.dest = subscription.dest;
        // A full queue keeps its older events and loses the new one; the next read then discards
        // the older ones too.
        if (client->queue.size() >= queueCapacity) {
            client->overflowed = true;
        } else {
            client->queue.push_back(event);
        }
        // Adds one to the eventfd's counter, which makes it poll readable. An overflow signals as
        // well, so that the reader wakes and learns of it.
        const std::uint64_t one = 1;
        (void)!::write(client->descriptor, &one, sizeof one);
    }
}

void FakeAlsaSequencer::AnnounceLocked(snd_seq_event_type_t type, snd_seq_addr_t address) {
    snd_seq_event_t event{};
    event.type = type;
    event.data.addr = address;
    DeliverLocked(kAnnounce, event);
}

void FakeAlsaSequencer::RemoveSubscriptionsLocked(
    const std::function<bool(const Subscription&)>& which) {
    // Notices wait until the erasing is done, because delivering one walks the same list. A
    // removed subscription to the announce port therefore gets no notice of its own removal.
    std::vector<Subscription> removed;
    std::erase_if(subscriptions_, [&](const Subscription& s) {
        if (which(s)) {
            removed.push_back(s);
            return true;
        }
        return false;
    });
    for (const Subscription& s : removed) {
        snd_seq_event_t event{};
        event.type = SND_SEQ_EVENT_PORT_UNSUBSCRIBED;
        event.data.connect = {s.sender, s.dest};
        DeliverLocked(kAnnounce, event);
    }
}

int FakeAlsaSequencer::SubscribeLocked(snd_seq_addr_t sender, snd_seq_addr_t dest) {
    if (!PortExistsLocked(sender) || !PortExistsLocked(dest)) {
        return -EINVAL;
    }
    if (std::any_of(subscriptions_.begin(), subscriptions_.end(), [&](const Subscription& s) {
            return Same(s.sender, sender) && Same(s.dest, dest);
        })) {
        return -EBUSY;
    }
    // Added before the notice goes out, so a port that subscribes to the announce port hears of
    // that very subscription.
    subscriptions_.push_back({sender, dest});
    snd_seq_event_t event{};
    event.type = SND_SEQ_EVENT_PORT_SUBSCRIBED;
    event.data.connect = {sender, dest};
    DeliverLocked(kAnnounce, event);
    return 0;
}

int FakeAlsaSequencer::Open(snd_seq_t** handle, int, int) {
    FakeAlsaSequencer& self = Current();
    std::lock_guard lock(self.mutex_);
    // A negative result fails the open before any client is made and leaves the caller's handle
    // untouched.
    if (self.openResult < 0) {
        return self.openResult;
    }
    auto client = std::make_unique<Client>();
    client->id = self.nextClient_++;
    client->name = "Client-" + std::to_string(client->id);
    client->program = true;
    // Non-blocking, so that EventInput can read the counter even when it is zero without hanging
    // under the lock.
    client->descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    *handle = reinterpret_cast<snd_seq_t*>(client.get());
    // Moving the pointer into the map leaves the Client where it is, so the handle stays valid.
    // Unlike AddClient, this sends no client start notice.
    self.clients_[client->id] = std::move(client);
    return 0;
}

int FakeAlsaSequencer::Close(snd_seq_t* handle) {
    // Both values are copied first because RemoveClient destroys the Client. The descriptor is
    // closed only afterwards, when no delivery can find the client and write to it.
    const int id = ClientOf(handle)->id;
    const int descriptor = ClientOf(handle)->descriptor;
    Current().RemoveClient(id);
    ::close(descriptor);
    return 0;
}

int FakeAlsaSequencer::SetClientName(snd_seq_t* handle, const char* name) {
    std::lock_guard lock(Current().mutex_);
    ClientOf(handle)->name = name;
    return 0;
}

int FakeAlsaSequencer::CreateSimplePort(snd_seq_t* handle, const char* name, unsigned capabilities,
                                        unsigned) {
    return Current().AddPort(ClientOf(handle)->id, name, capabilities);
}

int FakeAlsaSequencer::ClientId(snd_seq_t* handle) {
    return ClientOf(handle)->id;
}

std::vector<SequencerPort> FakeAlsaSequencer::ListPorts(snd_seq_t*) {
    FakeAlsaSequencer& self = Current();
    std::lock_guard lock(self.mutex_);
    std::vector<SequencerPort> ports = self.ports_;
    for (SequencerPort& port : ports) {
        // Ports store the client's name as it was when they were added; this puts in the present
        // one, which SetClientName may have changed. The client is always found, since
        // RemoveClient erases its ports under the same lock.
        port.ClientName = self.FindClient(port.Client)->name;
    }
    return ports;
}

int FakeAlsaSequencer::Subscribe(snd_seq_t*, const snd_seq_addr_t& sender,
                                 const snd_seq_addr_t& dest) {
    FakeAlsaSequencer& self = Current();
    if (self.beforeSubscribe) {
        // The hook is emptied before it runs, so it runs once, and it runs without the lock, so it
        // may call methods such as RemovePort. Removing the sender here makes the call below
        // return -EINVAL.
        std::exchange(self.beforeSubscribe, nullptr)();
    }
    int result = 0;
    {
        std::lock_guard lock(self.mutex_);
        // Counts refused attempts too, but not subscriptions made by Connect.
        ++self.subscribeCalls_;
        result = self.SubscribeLocked(sender, dest);
    }
    // The result is already settled: a sender removed by this hook still leaves the caller with 0.
    if (self.afterSubscribe) {
        std::exchange(self.afterSubscribe, nullptr)();
    }
    return result;
}

int FakeAlsaSequencer::Unsubscribe(snd_seq_t*, const snd_seq_addr_t& sender,
                                   const snd_seq_addr_t& dest) {
    FakeAlsaSequencer& self = Current();
    std::lock_guard lock(self.mutex_);
    // A missing port gives -ENXIO, while two existing ports that are not joined give -ENOENT.
    if (!self.PortExistsLocked(sender) || !self.PortExistsLocked(dest)) {
        return -ENXIO;
    }
    bool found = false;
    self.RemoveSubscriptionsLocked([&](const Subscription& s) {
        const bool match = Same(s.sender, sender) && Same(s.dest, dest);
        found |= match;
        return match;
    });
    return found ? 0 : -ENOENT;
}

int FakeAlsaSequencer::PortExists(snd_seq_t*, int client, int port) {
    FakeAlsaSequencer& self = Current();
    std::lock_guard lock(self.mutex_);
    return self.PortExistsLocked(Address(client, port)) ? 0 : -ENOENT;
}

int FakeAlsaSequencer::PollDescriptorsCount(snd_seq_t*, short) {
    return 1;
}

int FakeAlsaSequencer::PollDescriptors(snd_seq_t* handle, pollfd* descriptors, unsigned space,
                                       short events) {
    if (space < 1) {
        return 0;
    }
    descriptors[0] = {ClientOf(handle)->descriptor, events, 0};
    return 1;
}

// As the kernel reads a client's queue: an overflow first drops all it holds and says so.
int FakeAlsaSequencer::EventInput(snd_seq_t* handle, snd_seq_event_t** event) {
    FakeAlsaSequencer& self = Current();
    std::lock_guard lock(self.mutex_);
    Client& client = *ClientOf(handle);
    *event = nullptr;
    if (client.overflowed) {
        client.overflowed = false;
        client.queue.clear();
        return -ENOSPC;
    }
    if (client.queue.empty()) {
        // Only this read resets the counter, so the descriptor stays readable until a caller has
        // read as far as -EAGAIN. The lock keeps a delivery from slipping in between the empty
        // check and the reset.
        std::uint64_t count = 0;
        (void)!::read(client.descriptor, &count, sizeof count);
        return -EAGAIN;
    }
    // Copied into the client so that the returned pointer outlives the pop; the next event read
    // from this handle overwrites it.
    client.read = client.queue.front();
    client.queue.pop_front();
    *event = &client.read;
    // The number of events still waiting: three queued events give 2, 1 and 0, so 0 is a success.
    return static_cast<int>(client.queue.size());
}

} // namespace nkmidi::test
