/*
 * Reads the block in one exchange, giving GatewayReadRecord a copier that checks the length before
 * it writes a byte.
 */
#include "Partial/D67/D67Record.h"

#include <algorithm>

namespace {

constexpr uint8_t kCmdReadBlock = 0x07;

bool CopyBlock(std::span<const uint8_t> in, D67Block* block)
{
    if (in.size() < block->size())
        return false;
    // Bytes past the sixtieth are ignored.
    std::copy_n(in.begin(), block->size(), block->begin());
    return true;
}

} // namespace

ExchangeResult D67ReadBlock(const Peer& peer, D67Block* block)
{
    return GatewayReadRecord<kD67BlockSize>(peer, kD67Type, kCmdReadBlock, block, CopyBlock);
}
