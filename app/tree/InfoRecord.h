#pragma once
// The older form of the device tree, "Info.bin" (or the registry value "Info"): up to
// 100 nodes as parallel arrays, with the window title and the logo file name. The
// program reads it only to build a tree when "InfoTree.bin" is missing.
#include "tree/InfoTreeFile.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct InfoRecord {
    int32_t NodeCount;       // at most 100
    int32_t NodeTypes[100];  // the low byte is the node type
    char IpTexts[2048];      // IP texts of the device nodes, each ended by 0x01
    char Names[2048];        // names of all nodes, each ended by 0x01
    char Title[512];         // window title, NUL-terminated
    char LogoFile[260];      // logo picture file, NUL-terminated
    int32_t Ports[100];      // UDP port of each node
};

// The record in "Info.bin" and the registry value "Info": the fields in order with nothing
// between them, numbers little-endian.
constexpr std::size_t kInfoRecordSize = 5672;
std::array<uint8_t, kInfoRecordSize> EncodeInfoRecord(const InfoRecord& record);
// False (the record untouched) when fewer than kInfoRecordSize bytes are given.
bool DecodeInfoRecord(std::span<const uint8_t> in, InfoRecord* record);

constexpr int kInfoRecordMaxNodes = 100;
// The oldest files stop after the logo name: no ports.
constexpr int kInfoRecordWithoutPorts = 5272;
constexpr int32_t kLegacyDefaultPort = 2007;
constexpr int32_t kLegacyEncoderPort = 1000;

// "Info.bin" as the program reads it: a zero record with every port 2007, overlaid by
// up to 5672 bytes of the file. When the file gives less (the older 5272-byte form, or
// no file at all) the encoders among the counted nodes (types 1 and 9) get port 1000.
InfoRecord ReadInfoBin(const QString& path);

// The tree an InfoRecord describes: each frequency point (type 100) opens a top-level
// node, each device joins the last frequency point before it (or the top level when
// there is none yet; a device of type 0 there gets a frequency point without a name, since
// a top-level type 0 ends the tree file) with image 48. Names and IP texts are cut to what DevNodeInfo holds.
DevTreeNodes BuildTreeFromInfoRecord(const InfoRecord& record);

// The record's title and logo file name as texts (each ends at its field's end at most).
QString InfoRecordTitle(const InfoRecord& record);
QString InfoRecordLogoFile(const InfoRecord& record);
