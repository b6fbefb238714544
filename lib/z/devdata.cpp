/*
 * Moves a block of bytes between the program and a device over UDP, one segment at a time, with a
 * file as optional source or target. TDeviceDataDownload and TDeviceDataUpload check the replies
 * and keep the transfer's progress without using a socket; DownloadBlock and UploadDeviceData do
 * the sending and receiving around them. In both directions the device's first reply supplies a
 * token that later messages repeat. Each exchange waits for its reply before the next starts, and
 * an unusable reply ends the transfer without a retry. Numbers travel in big-endian order, while
 * the token is copied as raw bytes.
 */
#include "z/devdata.h"

#include "platform/core/ReplaceFile.h"
#include "z/bytes.h"
#include "z/udp.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <cstring>

void TData::SetSize(int n)
{
    // A negative size is ignored rather than treated as zero, so the old contents stay.
    if (n < 0 || n == GetSize())
        return;
    m_bytes.resize(size_t(n));
}

// The Put and Get helpers move the caller's pointer past the field they handled, so the order of
// calls is the layout of the message. They know nothing of the buffer's end; the caller must
// provide the room or check the length first.
void PutU8(uint8_t*& p, uint8_t v) { *p++ = v; }

void PutU16BE(uint8_t*& p, uint16_t v)
{
    PutBe16(p, v);
    p += 2;
}

void PutU32BE(uint8_t*& p, uint32_t v)
{
    PutBe32(p, v);
    p += 4;
}

void PutBytes(uint8_t*& p, const uint8_t* bytes, int n)
{
    // With nothing to copy the pointer stays put, and bytes may be null.
    if (n > 0) {
        std::memcpy(p, bytes, size_t(n));
        p += n;
    }
}

uint16_t GetU16BE(const uint8_t*& p)
{
    const uint16_t v = GetBe16(p);
    p += 2;
    return v;
}

void PutU32Raw(uint8_t*& p, const uint8_t token[4]) { PutBytes(p, token, 4); }

void GetU32Raw(const uint8_t*& p, uint8_t token[4])
{
    std::memcpy(token, p, 4);
    p += 4;
}

namespace {

uint32_t GetU32BE(const uint8_t*& p)
{
    const uint32_t v = GetBe32(p);
    p += 4;
    return v;
}

constexpr uint8_t kUploadData = 0x01;
constexpr uint8_t kUploadEnd = 0x02;
constexpr uint8_t kDownloadEnd = 0x02;
constexpr int kTokenSize = 4;
constexpr int kSegmentRequestSize = 6;   // segment number, token
constexpr int kAnnouncementSize = 9;     // kind, token, total length
constexpr int kDataHeaderSize = 5;       // kind, token

bool SendAll(CUdpSocket& socket, const uint8_t* bytes, int length)
{
    // A datagram sent only in part counts as a failure.
    return socket.Send(bytes, length) == length;
}

// The whole download; block holds exactly the announced bytes when it returns true.
bool DownloadBlock(const Peer& peer, std::vector<uint8_t>& block, int timeoutMs)
{
    // The caller's block is filled only at Done, so after any failure it is left empty.
    block.clear();
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    const uint8_t start[] = { 0x47, 0xB0, 0x00, 0x00 };
    if (!SendAll(socket, start, int(sizeof start)))
        return false;
    socket.SetRecvTimeout(timeoutMs);

    uint8_t reply[kDeviceDataReplyCapacity];
    TDeviceDataDownload download;
    if (!download.Start(reply, socket.Recv(reply, int(sizeof reply))))
        return false;
    uint16_t sequence = 0;
    for (;;) {
        uint8_t request[kSegmentRequestSize];
        uint8_t* p = request;
        // Segments are requested strictly in turn from 0. The counter has 16 bits and returns to 0
        // after 65535.
        PutU16BE(p, sequence++);
        PutU32Raw(p, download.Token());
        if (!SendAll(socket, request, int(sizeof request)))
            return false;
        switch (download.Take(reply, socket.Recv(reply, int(sizeof reply)))) {
        case TDeviceDataDownload::Step::Done:
            // Swapping hands over the received bytes without copying them.
            block.swap(download.Block());
            return true;
        case TDeviceDataDownload::Step::Failed:
            return false;
        case TDeviceDataDownload::Step::More:
            break;
        }
    }
}

QString FileErrorText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), reason);
}

void SetError(QString* fileError, const QString& text)
{
    if (fileError)
        *fileError = text;
}

bool ReadWholeFile(const QString& fileName, TData& data, QString* fileError)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(fileError, FileErrorText(fileName, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // TData measures its size in int, so a larger file cannot be held.
    if (file.error() != QFileDevice::NoError || bytes.size() > INT_MAX) {
        SetError(fileError, FileErrorText(fileName, file.errorString()));
        return false;
    }
    // The size must be set before GetData is called, so that the copy goes into storage of the
    // right length.
    data.SetSize(int(bytes.size()));
    std::memcpy(data.GetData(), bytes.constData(), size_t(bytes.size()));
    return true;
}

bool OpenTarget(TReplacingFile& file, const QString& fileName, QString* fileError)
{
    if (file.Open())
        return true;
    SetError(fileError, FileErrorText(fileName, file.ErrorString()));
    return false;
}

bool CommitTarget(TReplacingFile& file, const QString& fileName, const std::vector<uint8_t>& block,
                  QString* fileError)
{
    if (file.Commit(reinterpret_cast<const char*>(block.data()), qint64(block.size())))
        return true;
    SetError(fileError, FileErrorText(fileName, file.ErrorString()));
    return false;
}

} // namespace

bool TDeviceDataDownload::Start(const uint8_t* reply, int length)
{
    if (!reply || length < kAnnouncementSize)
        return false;
    // The kind byte is stepped over; the token fills bytes 1 to 4 and the total length bytes 5 to
    // 8.
    const uint8_t* q = reply + 1;
    GetU32Raw(q, m_token);
    m_total = GetU32BE(q);
    // The callers hand the block size on as an int, so a larger total is refused.
    if (m_total > uint32_t(INT_MAX))
        return false;
    m_remaining = m_total;
    m_block.clear();
    return true;
}

TDeviceDataDownload::Step TDeviceDataDownload::Take(const uint8_t* reply, int length)
{
    if (!reply || length < 1)
        return Step::Failed;
    // An end message may be a single byte, so it is recognised before the data header length is
    // required. It counts as success only once all announced bytes have come; for an announced
    // total of 0 it may come at once.
    if (reply[0] == kDownloadEnd)
        return m_remaining == 0 ? Step::Done : Step::Failed;
    if (length < kDataHeaderSize || std::memcmp(reply + 1, m_token, kTokenSize) != 0)
        return Step::Failed;
    // The block grows with what actually came, never ahead of it on the device's word.
    const uint32_t take = std::min(uint32_t(length - kDataHeaderSize), m_remaining);
    // Bytes beyond the announced total are dropped: with 100 remaining and 300 in the reply, 100
    // are kept. This also keeps the unsigned m_remaining from wrapping below zero.
    m_block.insert(m_block.end(), reply + kDataHeaderSize, reply + kDataHeaderSize + take);
    m_remaining -= take;
    return Step::More;
}

bool TDeviceDataUpload::Start(const uint8_t* reply, int length)
{
    if (!reply || length < kSegmentRequestSize)
        return false;
    const uint8_t* q = reply;
    // The device chooses the segment to begin with.
    m_segment = GetU16BE(q);
    GetU32Raw(q, m_token);
    return true;
}

bool TDeviceDataUpload::NextChunk(int64_t* offset, int* count)
{
    if (m_remaining <= 0)
        return false;
    // The product is formed in 64 bits, so a high segment number cannot overflow before it is
    // compared with the length.
    m_chunkOffset = int64_t(m_segment) * kDeviceDataChunk;
    if (m_chunkOffset >= m_length)
        return false;  // a segment beyond the block: nothing outside the data is read
    // The last segment is usually short: if a chunk were 1000 bytes and the block 2500, segment 2
    // would start at 2000 and carry 500.
    m_chunkCount = int(std::min<int64_t>({ m_remaining, kDeviceDataChunk, m_length - m_chunkOffset }));
    *offset = m_chunkOffset;
    *count = m_chunkCount;
    return true;
}

void TDeviceDataUpload::ChunkSent()
{
    // Uses the offset and count left by the last NextChunk, so it must follow that call once the
    // chunk has gone out. A repeated segment is subtracted too.
    m_remaining -= m_chunkCount;
    // m_sentInOrder marks the end of the gapless part sent so far. If it is 1000, a chunk covering
    // 1000 to 2000 moves it to 2000, while one starting at 3000 leaves a gap and does not count.
    // The maximum keeps a repeated early chunk from moving it back.
    if (m_chunkOffset <= m_sentInOrder)
        m_sentInOrder = std::max(m_sentInOrder, m_chunkOffset + m_chunkCount);
}

bool TDeviceDataUpload::Acknowledge(const uint8_t* reply, int length)
{
    if (!reply || length < kSegmentRequestSize)
        return false;
    const int previous = m_segment;
    const uint8_t* q = reply;
    const int segment = GetU16BE(q);
    // The device may ask for the same segment again or for the next one; a jump in either
    // direction is refused. The sum is an int, so after 65535 the number 0 is not taken as the
    // next. Reading the segment has left q at the token.
    if (!(segment == previous || segment == previous + 1) || std::memcmp(q, m_token, kTokenSize) != 0)
        return false;
    m_segment = segment;
    return true;
}

bool UploadDeviceData(const Peer& peer, std::span<const uint8_t> data, int timeoutMs)
{
    // The total travels as 32 bits; a block is never near that.
    if (data.size() > std::size_t(INT32_MAX))
        return false;
    const int length = int(data.size());
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    // Sized for the largest message, a full data chunk behind its kind byte and token; the opening
    // and end messages reuse it.
    uint8_t message[1 + kTokenSize + kDeviceDataChunk];
    uint8_t* p = message;
    PutU8(p, 0x47);
    PutU8(p, 0xB1);
    // The opening message tells the device the chunk size and the total length, from which the
    // segments follow.
    PutU16BE(p, kDeviceDataChunk);
    PutU32BE(p, uint32_t(length));
    if (!SendAll(socket, message, int(p - message)))
        return false;
    socket.SetRecvTimeout(timeoutMs);

    uint8_t reply[kDeviceDataReplyCapacity];
    TDeviceDataUpload upload(length);
    // Without a first reply there is no token, so there is no transfer to end either.
    if (!upload.Start(reply, socket.Recv(reply, int(sizeof reply))))
        return false;
    int64_t offset = 0;
    int count = 0;
    while (upload.NextChunk(&offset, &count)) {
        p = message;
        PutU8(p, kUploadData);
        PutU32Raw(p, upload.Token());
        // NextChunk has already limited offset and count to the block, which subspan requires.
        PutBytes(p, data.subspan(std::size_t(offset), std::size_t(count)).data(), count);
        // Leaves the loop instead of returning, so that the device still gets the end message
        // below.
        if (!SendAll(socket, message, int(p - message)))
            break;
        upload.ChunkSent();
        if (!upload.Acknowledge(reply, socket.Recv(reply, int(sizeof reply))))
            break;
    }

    p = message;
    PutU8(p, kUploadEnd);
    PutU32Raw(p, upload.Token());
    SendAll(socket, message, int(p - message));
    // The outcome rests on the progress recorded in upload. Whether the end message could be sent
    // does not affect it.
    return upload.Complete();
}

int DownloadDeviceData(const Peer& peer, TData& out, int timeoutMs)
{
    std::vector<uint8_t> block;
    if (!DownloadBlock(peer, block, timeoutMs)) {
        // A failure clears any earlier contents of out. The result 0 also stands for an empty
        // block, so callers cannot tell the two apart.
        out.SetSize(0);
        return 0;
    }
    out.SetSize(int(block.size()));
    // The pointers of an empty block may be null, and memcpy must not be given those even for zero
    // bytes.
    if (!block.empty())
        std::memcpy(out.GetData(), block.data(), block.size());
    return int(block.size());
}

bool UploadFileToDevice(const QString& fileName, const Peer& peer, QString* fileError)
{
    TData data;
    // The file is read completely before the device is contacted, so a read error starts no
    // transfer. A failed transfer also returns false but leaves fileError unchanged.
    if (!ReadWholeFile(fileName, data, fileError))
        return false;
    return UploadDeviceData(peer, std::span<const uint8_t>(data.GetData(), std::size_t(data.GetSize())),
                            kDeviceDataFileTimeoutMs);
}

void DownloadDeviceToFile(const QString& fileName, const Peer& peer, QString* fileError)
{
    TReplacingFile file(fileName);
    // The target is opened before the download, so a file that cannot be opened is reported
    // without contacting the device.
    if (!OpenTarget(file, fileName, fileError))
        return;
    std::vector<uint8_t> block;
    // An empty block is written as well. A failed download commits nothing and sets no error text.
    if (DownloadBlock(peer, block, kDeviceDataFileTimeoutMs))
        CommitTarget(file, fileName, block, fileError);
}

int SaveDeviceDataToFile(const QString& fileName, const Peer& peer, QString* fileError)
{
    std::vector<uint8_t> block;
    // Here the download comes first, so a failed or empty one never touches the target file.
    if (!DownloadBlock(peer, block, kDeviceDataFileTimeoutMs) || block.empty())
        return 0;
    TReplacingFile file(fileName);
    CommitTarget(file, fileName, block, fileError);
    // This is the number of bytes received; a failed write shows only in fileError.
    return int(block.size());
}
