#include "fuzz/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The run cannot go on, for a reason that is no input's fault.
[[noreturn]] void Fatal(const char* what)
{
    std::fprintf(stderr, "fuzz: %s: %s\n", what, std::strerror(errno));
    std::_Exit(2);
}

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
    // One file held in memory for the whole run, rewritten for each input and opened by
    // name through /proc: a file made, written and removed in a folder for every input went
    // through the file system each time, which cost more than the decoders that read it.
    static const int fd = [] {
        const int made = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (made < 0)
            Fatal("no in-memory file for the decoders that read one");
        return made;
    }();
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    // A file that did not hold the input would make the decoder's checks mean nothing.
    if (ftruncate(fd, 0) != 0)
        Fatal("the in-memory file cannot be emptied");
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n <= 0)
            Fatal("the input cannot be written into the in-memory file");
        done += size_t(n);
    }
    return path;
}
