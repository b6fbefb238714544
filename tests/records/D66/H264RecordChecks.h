#pragma once
// Checks the record tests of the H.264 and SPTS 4-in-1 encoders share: the channel fields
// both families decode from Head() and Body() (H264TestBytes.h), a record encoded back to
// the bytes it came from, and a fake device standing as the device selected in the tree.
#include "H264Encoder/H264EncoderRecord.h"
#include "devsim/FakeDevice.h"
#include "records/D66/H264TestBytes.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace h264test {

// A name field's text: its bytes up to the first zero.
inline std::string Name(const uint8_t (&field)[kH264NameSize])
{
    return std::string(reinterpret_cast<const char*>(field),
                       strnlen(reinterpret_cast<const char*>(field), kH264NameSize));
}

// Every field of a channel record decoded from Head() and Body(): the offsets 0-15 and
// 20-97 both families share.
inline void ExpectSharedChannelFields(const H264ChCore& ch)
{
    // Bytes 0-15 and 20-43: the ten 32-bit codes and rates.
    using Words = std::array<uint32_t, 10>;
    EXPECT_EQ((Words { ch.VideoInputMode, ch.AudioInputPort, ch.Resolution, ch.VideoFieldMode, ch.BitrateCtrlMode,
                       ch.VideoBitRate, ch.AudioBitRate, ch.AudioSamplingFreq, ch.AudioLayer, ch.AudioEsMode }),
              (Words { 3, 0, 2, 1, 1, 5000, 2, 0, 1, 2 }));
    // Bytes 44-47: brightness, contrast, saturation, and the hue as a signed byte.
    EXPECT_EQ((std::array<int, 4> { ch.Brightness, ch.Contrast, ch.Saturation, int8_t(ch.Hue) }),
              (std::array<int, 4> { 0x80, 0xC8, 0x10, -10 }));
    EXPECT_EQ(Name(ch.ProviderName), "Kvetra Networks");
    EXPECT_EQ(Name(ch.ProgramName), "News");
    // Bytes 90-97: the PMT, video, audio and PCR PIDs.
    using Pids = std::array<uint16_t, 4>;
    EXPECT_EQ((Pids { ch.PmtPid, ch.VideoPid, ch.AudioPid, ch.PcrPid }), (Pids { 0x20, 0x100, 0x101, 0x1FFF }));
}

// What an encoder gave is exactly the bytes the record was decoded from.
template <size_t N>
void ExpectEncodedBack(const std::array<uint8_t, N>& encoded, const Bytes& bytes)
{
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), bytes);
}

// A fake device at 127.0.0.1 that is the device selected in the tree while this lives.
class SelectedFakeDevice {
public:
    explicit SelectedFakeDevice(uint8_t type)
        : m_selected(type, "127.0.0.1", dev.Port())
        , m_old(SetSelectedDeviceProvider(&m_selected))
    {
    }
    ~SelectedFakeDevice() { SetSelectedDeviceProvider(m_old); }
    SelectedFakeDevice(const SelectedFakeDevice&) = delete;
    SelectedFakeDevice& operator=(const SelectedFakeDevice&) = delete;

    devsim::FakeDevice dev;

private:
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old;
};

} // namespace h264test
