#pragma once
// Our transport packets decoded by libdvbpsi, a decoder we did not write: what it hands
// back is what any receiver would see of our NIT.
#include <cstdint>
#include <stdbool.h>
#include <stdint.h>
#include <string>
#include <vector>

extern "C" {
#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/psi.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/demux.h>
#include <dvbpsi/nit.h>
#include <dvbpsi/dr_40.h>
#include <dvbpsi/dr_43.h>
#include <dvbpsi/dr_44.h>
}

struct DecodedDescriptor {
    uint8_t tag = 0;
    std::vector<uint8_t> data;
    std::string name;                           // 0x40
    dvbpsi_cable_deliv_sys_dr_t cable {};       // 0x44
    dvbpsi_sat_deliv_sys_dr_t satellite {};     // 0x43
};

struct DecodedStream {
    uint16_t tsId = 0;
    uint16_t originalNetworkId = 0;
    std::vector<DecodedDescriptor> descriptors;
};

struct DecodedNit {
    uint16_t networkId = 0;
    uint8_t version = 0;
    bool currentNext = false;
    std::vector<DecodedDescriptor> descriptors;
    std::vector<DecodedStream> streams;
};

// Every complete NIT actual (all its sections with valid CRCs) found in the packets.
std::vector<DecodedNit> DecodeNitPackets(const uint8_t* packets, int length);
