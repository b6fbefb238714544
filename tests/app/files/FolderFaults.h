#pragma once
// A folder that stops taking a file, the ways an operator meets it, and what puts it right:
// read-only, full, gone. The fault holds for the test's own thread (the window's), which
// is the one that writes the console's files.
//
// - Read-only: the folder's mode is 0555. A process with the capability to override file
//   modes (root) gives it up on this thread while the fault holds.
// - Full: the folder is a small file system of its own (a tmpfs mounted on it, in a mount
//   namespace of this thread's own) that a filler file takes up to its last block; removing
//   the filler puts it right. Where no file system can be mounted, a folder stands in place
//   of the file, so that nothing can be written under its name.
// - Vanished: the folder is removed with everything in it; putting it right makes it again
//   (empty).
#include "log/UnwrittenFile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum class FolderFault { ReadOnly, Full, Vanished };

inline const char* FolderFaultName(FolderFault f)
{
    switch (f) {
    case FolderFault::ReadOnly: return "ReadOnlyFolder";
    case FolderFault::Full: return "FullDisk";
    case FolderFault::Vanished: return "VanishedFolder";
    }
    return "";
}

inline void PrintTo(FolderFault f, std::ostream* os)
{
    *os << FolderFaultName(f);
}

// Every fault of the folder with every choice the operator has in the box that tells it,
// for a suite of each file the console writes; the case names say both, the third choice
// named as the file's box names it ("Drop", "DoNotSave").
inline auto EveryFaultAndChoice()
{
    return ::testing::Combine(::testing::Values(FolderFault::ReadOnly, FolderFault::Full, FolderFault::Vanished),
                              ::testing::Values(kChoiceTryAgain, kChoiceSaveElsewhere, kChoiceDrop));
}
inline std::string FaultAndChoiceName(const std::tuple<FolderFault, FileKeepChoice>& param, const char* drop)
{
    const char* const answers[] = { "TryAgain", "SaveElsewhere", drop };
    return std::string(FolderFaultName(std::get<0>(param))) + "_" + answers[std::get<1>(param)];
}

class FolderFaultGuard {
public:
    // `folder` is made (empty) now; for a full disk it is a small file system from here on,
    // so what the test writes into it before Break is on that file system. `fileName` is
    // the file the fault is about (for the stand-in of a full disk).
    FolderFaultGuard(FolderFault fault, const QString& folder, const QString& fileName)
        : m_fault(fault)
        , m_folder(QDir(folder).absolutePath())
        , m_file(fileName)
    {
        QDir(m_folder).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(m_folder));
        if (m_fault == FolderFault::Full)
            m_mounted = MountSmallFileSystem();
    }
    ~FolderFaultGuard()
    {
        Mend();
        if (m_mounted)
            umount2(Path(m_folder), MNT_DETACH);
    }
    FolderFaultGuard(const FolderFaultGuard&) = delete;
    FolderFaultGuard& operator=(const FolderFaultGuard&) = delete;

    void Break()
    {
        switch (m_fault) {
        case FolderFault::ReadOnly:
            ASSERT_EQ(chmod(Path(m_folder), 0555), 0);
            DropModeOverride();
            break;
        case FolderFault::Full:
            if (m_mounted)
                FillUp();
            else
                ASSERT_TRUE(QDir(m_folder).mkdir(m_file));
            break;
        case FolderFault::Vanished:
            ASSERT_TRUE(QDir(m_folder).removeRecursively());
            break;
        }
        m_broken = true;
    }

    void Mend()
    {
        if (!m_broken)
            return;
        m_broken = false;
        switch (m_fault) {
        case FolderFault::ReadOnly:
            chmod(Path(m_folder), 0755);
            RestoreModeOverride();
            break;
        case FolderFault::Full:
            if (m_mounted)
                QFile::remove(m_folder + "/filler");
            else
                QDir(m_folder).rmdir(m_file);
            break;
        case FolderFault::Vanished:
            QDir().mkpath(m_folder);
            break;
        }
    }

    // The file system's words for the fault, as the console passes them on; empty where the
    // stand-in of a full disk is used (its words are the file system's own choice).
    QString Reason() const
    {
        switch (m_fault) {
        case FolderFault::ReadOnly: return QStringLiteral("Permission denied");
        case FolderFault::Full: return m_mounted ? QStringLiteral("No space left on device") : QString();
        case FolderFault::Vanished: return QStringLiteral("No such file or directory");
        }
        return QString();
    }

    QString Folder() const { return m_folder; }

private:
    static QByteArray Path(const QString& p) { return QFile::encodeName(p); }

    bool MountSmallFileSystem()
    {
        // The mount is seen by this thread alone, and goes with the process.
        static const bool ownNamespace = unshare(CLONE_NEWNS) == 0
            && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return ownNamespace && mount("tmpfs", Path(m_folder), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }

    void FillUp()
    {
        QFile filler(m_folder + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // Whatever part of a block is left takes no more than a few bytes.
        while (filler.write("f", 1) == 1) {
        }
    }

    // Modes bind a process with the capabilities to override them only once those are
    // given up; capabilities belong to a thread, so this one gives them up for the while.
    void DropModeOverride()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        if (syscall(SYS_capget, &header, m_savedCaps) != 0)
            return;
        __user_cap_data_struct lowered[2] = { m_savedCaps[0], m_savedCaps[1] };
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_capsLowered = syscall(SYS_capset, &header, lowered) == 0;
    }
    void RestoreModeOverride()
    {
        if (!m_capsLowered)
            return;
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        syscall(SYS_capset, &header, m_savedCaps);
        m_capsLowered = false;
    }

    FolderFault m_fault;
    QString m_folder;
    QString m_file;
    bool m_mounted = false;
    bool m_broken = false;
    bool m_capsLowered = false;
    __user_cap_data_struct m_savedCaps[2] {};
};
