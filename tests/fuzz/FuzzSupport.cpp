#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WriteSeeds(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const Bytes& seed : FuzzSeeds()) {
        char name[32];
        std::snprintf(name, sizeof name, "seed-%03d", n++);
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
}

} // namespace

// libFuzzer leaves the arguments that begin with "--" to the program.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    constexpr const char* kSeeds = "--seeds=";
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, kSeeds, std::strlen(kSeeds)) == 0)
            WriteSeeds(arg + std::strlen(kSeeds));
    }
    return 0;
}

void DispatchBySelector(const uint8_t* data, size_t size, std::initializer_list<InputHandler> handlers)
{
    ByteReader r = FuzzReader(data, size);
    const size_t selector = r.U8() % handlers.size();
    handlers.begin()[selector](Rest(r));
}

Bytes NextPart(ByteReader& r)
{
    const size_t length = r.Be16();
    const auto view = r.View(std::min(length, r.Remaining()));
    return Bytes(view.begin(), view.end());
}

Bytes Parts(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.push_back(uint8_t(part.size() >> 8));
        out.push_back(uint8_t(part.size()));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

QString FuzzFile(const Bytes& bytes)
{
    static QTemporaryDir dir;
    static QString path;
    static int counter = 0;
    // A new file each time: truncating and rewriting one file makes some file systems
    // flush it at every close.
    if (!path.isEmpty())
        QFile::remove(path);
    path = dir.filePath(QStringLiteral("input-%1.bin").arg(++counter));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}
