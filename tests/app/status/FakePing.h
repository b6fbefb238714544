#pragma once
// A `ping` of the test's own, alone on PATH while the object lives. Every run writes its
// program path and arguments, one a line, to a file named after its process id. A held
// ping then waits until the test lets it end, so a test can show who does not wait for it.
#include "platform/core/Ping.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace statustest {

class FakePing {
public:
    enum Ending { EndsAtOnce, HeldUntilReleased };

    explicit FakePing(Ending ending = EndsAtOnce)
        : m_oldPath(qgetenv("PATH"))
    {
        EXPECT_TRUE(m_dir.isValid());
        QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"${0%/*}/run.$$\"\n";
        if (ending == HeldUntilReleased) {
            const QByteArray hold = QFile::encodeName(m_dir.filePath("hold"));
            EXPECT_EQ(mkfifo(hold.constData(), 0600), 0);
            // Open for reading and writing, so that neither this open nor a ping's waits for
            // the other side; the pings read a line each from what Release writes.
            m_hold = open(hold.constData(), O_RDWR | O_CLOEXEC);
            EXPECT_GE(m_hold, 0);
            script += "read line < \"${0%/*}/hold\"\n";
        }
        QFile file(Program());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    ~FakePing()
    {
        Release();
        WaitForPingsToEnd();
        if (m_hold >= 0)
            close(m_hold);
        qputenv("PATH", m_oldPath);
    }
    FakePing(const FakePing&) = delete;
    FakePing& operator=(const FakePing&) = delete;

    QString Program() const { return m_dir.filePath(PingProgram()); }

    // Lets every held ping end, those started later included.
    void Release()
    {
        if (m_hold < 0 || m_released)
            return;
        const std::string lines(4096, '\n');
        EXPECT_EQ(write(m_hold, lines.data(), lines.size()), ssize_t(lines.size()));
        m_released = true;
    }

    struct Run {
        pid_t Pid = 0;
        QString Program;
        QStringList Arguments;
    };
    // The runs that have written their record, in the order of their process ids' text.
    std::vector<Run> Runs() const
    {
        std::vector<Run> runs;
        const QDir dir(m_dir.path());
        for (const QString& name : dir.entryList({ "run.*" }, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
            EXPECT_EQ(lines.takeLast(), "") << "each word ends its line";
            Run run;
            run.Pid = pid_t(name.mid(4).toInt());
            run.Program = lines.value(0);
            run.Arguments = lines.mid(1);
            runs.push_back(run);
        }
        return runs;
    }

    // Whether the process is still a child of this one, running or a zombie; it is left
    // as it is.
    static bool StillAChild(pid_t pid)
    {
        siginfo_t info {};
        return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 || errno != ECHILD;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    int m_hold = -1;
    bool m_released = false;
};

} // namespace statustest
