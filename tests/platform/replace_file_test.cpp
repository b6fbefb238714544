/*
 * Checks that a file is replaced as a whole or not at all, with each test working in a folder
 * emptied just before it. A test puts old bytes into a target, sends new ones through
 * WriteFileReplacing or through TReplacingFile's Open and Commit, then reads the target back.
 * Where it also lists the folder, a leftover beside the target fails the test just as wrong bytes
 * do.
 */
#include "platform/core/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    QString Path(const char* name) const { return m_dir + "/" + name; }
    // Hidden names are listed too, so a temporary file with a leading dot would show up as a
    // leftover.
    QStringList Files() const { return QDir(m_dir).entryList(QDir::Files | QDir::Hidden); }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // An unreadable file gives a text that equals neither m_old nor m_new, so it cannot pass
        // for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    const QByteArray m_old = QByteArray(300, 'o');
    // The length is given because the first byte is zero: taken as a C string the value would be
    // empty instead of 7 bytes.
    const QByteArray m_new = QByteArray("\x00\x01\xFF new", 7);

private:
    QString m_dir = QDir::currentPath() + "/files";
};

// While it lives, a write past `limit` bytes of a file fails as it does on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Past the limit the kernel sends SIGXFSZ, which ends the process by default; with it
        // ignored the write returns an error instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_old;
        // Only the soft limit is lowered, so the destructor can raise it again without privileges.
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old {};
    void (*m_handler)(int) = nullptr;
};

} // namespace

TEST_F(ReplaceFile, ReplacesTheWholeFileAndLeavesNothingBesideIt)
{
    const QString target = Path("tree.bin");
    Write(target, m_old);
    EXPECT_TRUE(WriteFileReplacing(target, m_new));
    // Shorter than the old file: nothing of the old bytes is left behind them.
    EXPECT_EQ(Read(target), m_new);

    EXPECT_TRUE(WriteFileReplacing(Path("users.bin"), m_new, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(Path("users.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(Path("users.bin")), m_new);
    EXPECT_EQ(Files(), (QStringList { "tree.bin", "users.bin" }));
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheOldFileAsItWas)
{
    const QString target = Path("device.bin");
    Write(target, m_old);
    {
        // Small enough to sit in the file's buffer: only its flush meets the full disk.
        FileSizeLimit full(100);
        EXPECT_FALSE(WriteFileReplacing(target, QByteArray(1000, 'n')));
    }
    EXPECT_EQ(Read(target), m_old);
    EXPECT_EQ(Files(), QStringList { "device.bin" });

    // A target that cannot be made: false, with the reason.
    TReplacingFile missing(Path("missing-folder/device.bin"));
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.ErrorString().isEmpty());
    EXPECT_FALSE(missing.Commit(m_new.constData(), m_new.size()));
}

TEST_F(ReplaceFile, AnOpenedFileThatIsNeverCommittedChangesNothing)
{
    const QString target = Path("device.bin");
    Write(target, m_old);
    {
        TReplacingFile file(target);
        ASSERT_TRUE(file.Open());
    }
    EXPECT_EQ(Read(target), m_old);
    EXPECT_EQ(Files(), QStringList { "device.bin" });

    // An abandoned attempt must not stand in the way of the next one on the same target.
    TReplacingFile file(target);
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.Commit(m_new.constData(), m_new.size()));
    EXPECT_EQ(Read(target), m_new);
}
