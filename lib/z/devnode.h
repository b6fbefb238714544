#pragma once
// The record of every node of the device tree and the queries through which the rest
// of the program learns the selected device.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct DevNodeInfo {
    uint8_t Type;        // 100 = frequency point, otherwise the device type code
    char Name[256];      // node text, NUL-terminated
    char IpText[19];     // dotted IPv4 text of a device, empty for a frequency point
    int32_t Port;        // UDP port of a device (little-endian in files)
    int32_t ChildCount;  // direct children, refreshed when the tree is saved
};

// The record in tree files: the fields in order with nothing between them, numbers
// little-endian. Decoding gives false (the record untouched) when fewer bytes are given;
// the texts are taken as they stand, ended or not.
constexpr std::size_t kDevNodeInfoSize = 284;
std::array<uint8_t, kDevNodeInfoSize> EncodeDevNodeInfo(const DevNodeInfo& info);
bool DecodeDevNodeInfo(std::span<const uint8_t> in, DevNodeInfo* info);

constexpr uint8_t kFreqPointType = 100;

// Implemented by the main window; tests install their own.
class ISelectedDevice {
public:
    virtual ~ISelectedDevice() = default;
    // Type of the selected node, 0 when nothing is selected.
    virtual uint8_t GetSelectedNodeType() = 0;
    // -1 when nothing is selected or the tree is empty, else the node's type.
    virtual int GetSelectedNodeTypeChecked() = 0;
    // IP text of the selected device; empty when nothing (or a frequency point) is selected.
    virtual std::string GetSelectedDevIp() = 0;
    // Port of the selected device; 0 when nothing is selected.
    virtual int SelectedNodePort() = 0;
    // -1 when nothing is selected or the tree is empty, else SelectedNodePort().
    virtual int GetSelectedDevPortOf() = 0;
};

// The one provider (the main window). Returns the previous one.
ISelectedDevice* SetSelectedDeviceProvider(ISelectedDevice* provider);
ISelectedDevice* SelectedDeviceProvider();

// Port of the device whose page is shown: every command without a port of its own goes
// there. -1 when no provider or nothing is selected.
int GetSelectedDevPort();
std::string GetSelectedDevIp();

// A fixed selection, for tests and for code that runs before the main window exists.
class FixedSelectedDevice : public ISelectedDevice {
public:
    FixedSelectedDevice() = default;
    FixedSelectedDevice(uint8_t type, std::string ip, int port)
        : m_selected(true), m_type(type), m_ip(std::move(ip)), m_port(port) {}
    void Select(uint8_t type, std::string ip, int port)
    {
        m_selected = true; m_type = type; m_ip = std::move(ip); m_port = port;
    }
    void Clear() { m_selected = false; }
    uint8_t GetSelectedNodeType() override { return m_selected ? m_type : 0; }
    int GetSelectedNodeTypeChecked() override { return m_selected ? m_type : -1; }
    std::string GetSelectedDevIp() override
    {
        return m_selected && m_type != kFreqPointType ? m_ip : std::string();
    }
    int SelectedNodePort() override { return m_selected && m_type != kFreqPointType ? m_port : 0; }
    int GetSelectedDevPortOf() override { return m_selected ? SelectedNodePort() : -1; }

private:
    bool m_selected = false;
    uint8_t m_type = 0;
    std::string m_ip;
    int m_port = 0;
};
