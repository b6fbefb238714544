#pragma once
// What every fuzz target shares: its seeds, the check that stops a run when a decoder
// breaks one of its rules, and a file to hand to the decoders that read one by name.
//
// A target is one program tests/fuzz/fuzz_<name>.cpp that defines LLVMFuzzerTestOneInput
// and FuzzSeeds. Run with --seeds=DIR it first writes its seeds into DIR, so a fresh corpus
// starts from valid replies and files and the fuzzer reaches the decoder's deep paths at once.
// An input that broke a rule is kept in build/fuzz/fuzz-artifacts/; `fuzz_<name> FILE` runs
// it alone. Inputs worth keeping for good go into tests/fuzz/corpus/fuzz_<name>/.
#include "devsim/FakeDevice.h"
#include "z/bytes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

// A configuration file of a page and its record are over half a megabyte each. Made afresh
// for every input, each was a new mapping that the kernel filled page by page, which cost
// more than the decode; a target keeps one of each for its whole run.
template <typename Config>
struct ConfigRoom {
    QByteArray good;   // a file that loads
    QByteArray file;   // `good` with the input written over it, put back after each input
    QByteArray again;  // the loaded record written back
    QByteArray twice;  // and what that reads back as, written once more
    Config config;
    Config back;
    Config scratch;
};

// The target's room, made at its first use: `make` fills the record and gives the file it
// makes, which loads.
template <typename Config, typename Make>
ConfigRoom<Config>& ConfigRoomOnce(Make make)
{
    static ConfigRoom<Config>* const room = [&] {
        auto* r = new ConfigRoom<Config>;
        r->good = make(r->config);
        // A copy of its own, so that writing into it never detaches it from `good`.
        r->file = QByteArray(r->good.constData(), r->good.size());
        return r;
    }();
    return *room;
}

// Valid inputs of the target, selector byte included where the target has one.
std::vector<Bytes> FuzzSeeds();

// A rule of the decoder is broken: say which and trap, so libFuzzer keeps the input.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz rule broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (0)

// The whole input as a cursor; the targets take a selector byte, lengths and parts from it.
inline ByteReader FuzzReader(const uint8_t* data, size_t size)
{
    return ByteReader(data, size);
}

// The rest of the input from the cursor on.
inline Bytes Rest(ByteReader& r)
{
    const auto view = r.View(r.Remaining());
    return Bytes(view.begin(), view.end());
}

// A target with several decoders: the first byte of the input (modulo their number)
// chooses the handler that gets the rest.
using InputHandler = void (*)(const Bytes& input);
void DispatchBySelector(const uint8_t* data, size_t size, std::initializer_list<InputHandler> handlers);

// The next part of the input, led by its 16-bit big-endian length (as much as is left when
// the input ends first). Empty once the input is used up.
Bytes NextPart(ByteReader& r);

// Writes the bytes into the one file this process keeps in memory (what the call before
// wrote is gone) and returns the path that opens it.
QString FuzzFile(const Bytes& bytes);

// Seed helpers: the selector byte in front of an input, and parts led by their lengths.
inline Bytes WithSelector(uint8_t selector, const Bytes& input)
{
    return Concat({ Bytes { selector }, input });
}
Bytes Parts(const std::vector<Bytes>& parts);
