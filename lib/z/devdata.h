#pragma once
// Device data upload (47 B1) and download (47 B0): a device's whole configuration as one
// opaque block, moved in 600-byte chunks, stop-and-wait, the datagrams after the first
// tied together by a 4-byte transfer token that the device hands out. The file wrappers
// serve Local Save / Local Load of the page framework and the undo snapshots.
#include "z/requests.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kDeviceDataChunk = 600;
constexpr int kDeviceDataReplyCapacity = 2048;
constexpr int kDeviceDataFileTimeoutMs = 6000;

// Growable byte buffer that carries a whole configuration between file and device.
class TData {
public:
    TData() = default;
    // Keeps the bytes up to the smaller size; new bytes are zero.
    void SetSize(int n);
    uint8_t* GetData() { return m_bytes.data(); }
    const uint8_t* GetData() const { return m_bytes.data(); }
    int GetSize() const { return int(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// Datagram builders and readers: each advances the cursor past what it wrote or read.
void PutU8(uint8_t*& p, uint8_t v);
void PutU16BE(uint8_t*& p, uint16_t v);
void PutU32BE(uint8_t*& p, uint32_t v);
void PutBytes(uint8_t*& p, const uint8_t* bytes, int n);
uint16_t GetU16BE(const uint8_t*& p);
// The transfer token travels as the device wrote it: four bytes copied, never converted.
void PutU32Raw(uint8_t*& p, const uint8_t token[4]);
void GetU32Raw(const uint8_t*& p, uint8_t token[4]);

// The replies of one download, apart from the socket that brings them: the announcement
// (a kind byte, the token, the total length big-endian), then data replies (a kind byte,
// the token, data) up to the end mark, a reply whose first byte is 0x02.
class TDeviceDataDownload {
public:
    enum class Step {
        More,   // ask for the next segment
        Done,   // the end mark came with every announced byte in Block()
        Failed, // no reply, a foreign token, or the end mark before the announced bytes
    };
    // False when the announcement is too short or announces more than a block can hold.
    bool Start(const uint8_t* reply, int length);
    // One data reply (length < 1: nothing came). A device that sends more than it
    // announced: only the announced bytes are kept.
    Step Take(const uint8_t* reply, int length);
    const uint8_t* Token() const { return m_token; }
    uint32_t Total() const { return m_total; }
    std::vector<uint8_t>& Block() { return m_block; }

private:
    uint8_t m_token[4] {};
    uint32_t m_total = 0;
    uint32_t m_remaining = 0;
    std::vector<uint8_t> m_block;
};

// The device's side of one upload of `length` bytes, apart from the socket: it names the
// segment it wants next and the token of the transfer in 6-byte replies.
class TDeviceDataUpload {
public:
    explicit TDeviceDataUpload(int length) : m_length(length), m_remaining(length) {}
    // The first reply; false when it is too short to name a segment and a token.
    bool Start(const uint8_t* reply, int length);
    // The chunk to send next: false when the upload is over (every byte paced out, or the
    // device named a segment beyond the block).
    bool NextChunk(int64_t* offset, int* count);
    // The chunk of the last NextChunk went out.
    void ChunkSent();
    // The reply to a chunk: false ends the upload (too short, a foreign token, or a
    // segment other than the same one again or the next).
    bool Acknowledge(const uint8_t* reply, int length);
    // Every byte of the block went out chunk after chunk, from the start.
    bool Complete() const { return m_sentInOrder == m_length; }
    const uint8_t* Token() const { return m_token; }

private:
    int64_t m_length;
    // `m_remaining` paces the loop as the device protocol expects; `m_sentInOrder` counts
    // the bytes from the start of the block that went out chunk after chunk, so a repeated
    // segment (which re-sends bytes and shortens `m_remaining`) cannot pass for a whole block.
    int64_t m_remaining;
    int64_t m_sentInOrder = 0;
    int m_segment = 0;
    int64_t m_chunkOffset = 0;
    int m_chunkCount = 0;
    uint8_t m_token[4] {};
};

// One upload of the block. True exactly when every chunk of the block was sent in order:
// a device that asks for a segment twice gets it again but the upload fails, and one that
// skips a segment, names one beyond the block or changes the token ends it.
bool UploadDeviceData(const Peer& peer, std::span<const uint8_t> data, int timeoutMs);
// One download into out. The total length when the device ended the transfer with nothing
// missing (out then holds exactly the announced bytes), else 0 and out is emptied.
int DownloadDeviceData(const Peer& peer, TData& out, int timeoutMs);

// File wrappers, 6000 ms per reply. A file that cannot be read or written sets fileError
// (when given) to the reason; the transfer is then not made or its block not written.
// Targets are written through a temporary file beside them and renamed over the old one,
// so a failed transfer or write leaves an existing file as it was.

// Reads the whole file (others may keep it open) and uploads it; whether every byte was
// sent (callers that do not report the transfer drop it).
bool UploadFileToDevice(const QString& fileName, const Peer& peer, QString* fileError = nullptr);
// Opens the target first (so an unwritable target fails before the transfer), downloads,
// and writes the block when the transfer completed (an empty block gives an empty file).
void DownloadDeviceToFile(const QString& fileName, const Peer& peer, QString* fileError = nullptr);
// Downloads; only when data came is the file written. The download's result.
int SaveDeviceDataToFile(const QString& fileName, const Peer& peer, QString* fileError = nullptr);
