/*
 * Pushes transport packets through libdvbpsi's demux and copies the tables it finds into plain
 * structs. The demux calls OnNewSubtable for a table it has not met, that attaches a NIT decoder,
 * and the decoder calls OnNit with a finished table. The result vector travels through both
 * callbacks as their data pointer, so it must outlive the handle.
 */
#include "support/dvbpsi_nit.h"

namespace {
std::vector<DecodedDescriptor> Descriptors(dvbpsi_descriptor_t* d)
{
    std::vector<DecodedDescriptor> out;
    for (; d; d = d->p_next) {
        DecodedDescriptor x;
        x.tag = d->i_tag;
        x.data.assign(d->p_data, d->p_data + d->i_length);
        if (d->i_tag == 0x40) {
            // What the decode call returns belongs to the descriptor, so it is copied here before
            // the table is freed.
            if (auto* n = dvbpsi_DecodeNetworkNameDr(d))
                x.name.assign(reinterpret_cast<const char*>(n->i_name_byte), n->i_name_length);
        } else if (d->i_tag == 0x43) {
            if (auto* s = dvbpsi_DecodeSatDelivSysDr(d))
                x.satellite = *s;
        } else if (d->i_tag == 0x44) {
            if (auto* c = dvbpsi_DecodeCableDelivSysDr(d))
                x.cable = *c;
        }
        out.push_back(std::move(x));
    }
    return out;
}

void OnNit(void* data, dvbpsi_nit_t* nit)
{
    auto* out = static_cast<std::vector<DecodedNit>*>(data);
    DecodedNit n;
    n.networkId = nit->i_network_id;
    n.version = nit->i_version;
    n.currentNext = nit->b_current_next;
    n.descriptors = Descriptors(nit->p_first_descriptor);
    for (dvbpsi_nit_ts_t* ts = nit->p_first_ts; ts; ts = ts->p_next) {
        DecodedStream s;
        s.tsId = ts->i_ts_id;
        s.originalNetworkId = ts->i_orig_network_id;
        s.descriptors = Descriptors(ts->p_first_descriptor);
        n.streams.push_back(std::move(s));
    }
    out->push_back(std::move(n));
    // The callback owns the table; it is freed after the last copy is taken.
    dvbpsi_nit_delete(nit);
}

void OnNewSubtable(dvbpsi_t* handle, uint8_t tableId, uint16_t extension, void* data)
{
    if (tableId == 0x40)
        dvbpsi_nit_attach(handle, tableId, extension, OnNit, data);
}

void Quiet(dvbpsi_t*, const dvbpsi_msg_level_t, const char*) {}
}

std::vector<DecodedNit> DecodeNitPackets(const uint8_t* packets, int length)
{
    std::vector<DecodedNit> out;
    dvbpsi_t* handle = dvbpsi_new(Quiet, DVBPSI_MSG_NONE);
    dvbpsi_AttachDemux(handle, OnNewSubtable, &out);
    std::vector<uint8_t> packet(188);
    // A tail shorter than 188 bytes is dropped.
    for (int pos = 0; pos + 188 <= length; pos += 188) {
        packet.assign(packets + pos, packets + pos + 188);
        dvbpsi_packet_push(handle, packet.data());
    }
    // The demux goes first, since the handle must have no decoder attached when it is deleted.
    dvbpsi_DetachDemux(handle);
    dvbpsi_delete(handle);
    return out;
}
