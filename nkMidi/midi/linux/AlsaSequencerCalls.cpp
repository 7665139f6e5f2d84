/*
 * Binds the service's call table to libasound. Library functions whose signatures already fit go
 * into the table directly, and the others through small wrappers that fix the device name, walk
 * the ports or fill a subscription record. The wrappers keep no state, and except for ListPorts
 * they hand the library's result code straight back to the caller.
 */
#include "midi/linux/AlsaSequencerCalls.h"

namespace nkmidi {
namespace {

int OpenDefault(snd_seq_t** handle, int streams, int mode) {
    return snd_seq_open(handle, "default", streams, mode);
}

int SetClientName(snd_seq_t* handle, const char* name) {
    return snd_seq_set_client_name(handle, name);
}

int CreateSimplePort(snd_seq_t* handle, const char* name, unsigned capabilities, unsigned type) {
    return snd_seq_create_simple_port(handle, name, capabilities, type);
}

// Each query moves its record on to the next higher number and turns negative when none is left,
// which ends that loop. An error ends it the same way, so a failed walk shows only as a shorter or
// empty list.
std::vector<SequencerPort> ListPorts(snd_seq_t* handle) {
    std::vector<SequencerPort> ports;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query looks for numbers above the one set, so -1 lets client 0 be found.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(handle, client) >= 0) {
        const int clientId = snd_seq_client_info_get_client(client);
        snd_seq_port_info_set_client(port, clientId);
        // Reset for each client, or the search would go on from the previous client's last port.
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(handle, port) >= 0) {
            // The names point into the two records, which later queries overwrite; the entry's
            // strings copy them.
            ports.push_back(
                {clientId, snd_seq_port_info_get_port(port), snd_seq_port_info_get_capability(port),
                 snd_seq_port_info_get_name(port), snd_seq_client_info_get_name(client)});
        }
    }
    return ports;
}

// A subscription is identified by its sender and destination, so undoing one takes the same pair
// that made it.
int ChangeSubscription(snd_seq_t* handle, const snd_seq_addr_t& sender, const snd_seq_addr_t& dest,
                       bool subscribe) {
    snd_seq_port_subscribe_t* subscription = nullptr;
    snd_seq_port_subscribe_alloca(&subscription);
    snd_seq_port_subscribe_set_sender(subscription, &sender);
    snd_seq_port_subscribe_set_dest(subscription, &dest);
    return subscribe ? snd_seq_subscribe_port(handle, subscription)
                     : snd_seq_unsubscribe_port(handle, subscription);
}

int Subscribe(snd_seq_t* handle, const snd_seq_addr_t& sender, const snd_seq_addr_t& dest) {
    return ChangeSubscription(handle, sender, dest, true);
}

int Unsubscribe(snd_seq_t* handle, const snd_seq_addr_t& sender, const snd_seq_addr_t& dest) {
    return ChangeSubscription(handle, sender, dest, false);
}

int PortExists(snd_seq_t* handle, int client, int port) {
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    return snd_seq_get_any_port_info(handle, client, port, info);
}

} // namespace

const AlsaSequencerCalls& SystemSequencerCalls() {
    // Filled by position, so the entries must keep the field order of AlsaSequencerCalls. The
    // table is static because the service holds only a reference to it.
    static const AlsaSequencerCalls calls{OpenDefault,
                                          snd_seq_close,
                                          SetClientName,
                                          CreateSimplePort,
                                          snd_seq_client_id,
                                          ListPorts,
                                          Subscribe,
                                          Unsubscribe,
                                          PortExists,
                                          snd_seq_poll_descriptors_count,
                                          snd_seq_poll_descriptors,
                                          snd_seq_event_input};
    return calls;
}

} // namespace nkmidi
