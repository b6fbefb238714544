// The replies of a device data download and upload, each led by its 16-bit length. A
// download that ends well holds exactly the announced bytes and never more on the way; an
// upload asks only for chunks inside the block, and reports the block sent only when every
// byte of it went out.
#include "fuzz/FuzzSupport.h"
#include "z/devdata.h"

#include <cstring>

namespace {

void Download(ByteReader& r)
{
    TDeviceDataDownload download;
    const Bytes announcement = NextPart(r);
    if (!download.Start(announcement.data(), int(announcement.size())))
        return;
    FUZZ_REQUIRE(std::memcmp(download.Token(), announcement.data() + 1, 4) == 0);
    TDeviceDataDownload::Step step = TDeviceDataDownload::Step::More;
    while (step == TDeviceDataDownload::Step::More && r.Remaining() > 0) {
        const Bytes reply = NextPart(r);
        step = download.Take(reply.data(), int(reply.size()));
        FUZZ_REQUIRE(download.Block().size() <= download.Total());
    }
    if (step == TDeviceDataDownload::Step::Done)
        FUZZ_REQUIRE(download.Block().size() == download.Total());
}

void Upload(ByteReader& r)
{
    const int length = r.Be16() % 4000;
    TDeviceDataUpload upload(length);
    const Bytes first = NextPart(r);
    if (!upload.Start(first.data(), int(first.size())))
        return;
    std::vector<bool> sent(size_t(length), false);
    int64_t offset = 0;
    int count = 0;
    while (upload.NextChunk(&offset, &count)) {
        FUZZ_REQUIRE(offset >= 0 && count >= 1 && offset + count <= length);
        std::fill(sent.begin() + offset, sent.begin() + offset + count, true);
        upload.ChunkSent();
        const Bytes reply = NextPart(r);
        if (!upload.Acknowledge(reply.data(), int(reply.size())))
            break;
    }
    if (upload.Complete())
        FUZZ_REQUIRE(std::find(sent.begin(), sent.end(), false) == sent.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    if (r.U8() & 1)
        Upload(r);
    else
        Download(r);
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const Bytes token = Hex("A1 B2 C3 D4");
    const Bytes block(700, 0x5C);
    const Bytes download = Parts({ Concat({ Hex("01"), token, Hex("00 00 02 BC") }),
                                   Concat({ Hex("01"), token, Bytes(block.begin(), block.begin() + 600) }),
                                   Concat({ Hex("01"), token, Bytes(block.begin() + 600, block.end()) }),
                                   Hex("02") });
    // 1300 bytes: segments 0, 1, 1 again, 2.
    const Bytes upload = Concat({ Hex("05 14"), Parts({ Concat({ Hex("00 00"), token }), Concat({ Hex("00 01"), token }),
                                                        Concat({ Hex("00 01"), token }), Concat({ Hex("00 02"), token }),
                                                        Concat({ Hex("00 03"), token }) }) });
    return { WithSelector(0, download), WithSelector(1, upload) };
}
