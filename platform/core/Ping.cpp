#include "platform/core/Ping.h"

#include <QByteArrayList>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// The pings started and not yet reaped. Trivially destructible: a ping's thread may still
// be running while the program ends.
std::atomic<int> g_running { 0 };

void PingOver()
{
    g_running.fetch_sub(1);
    g_running.notify_all();
}

// The child's set-up: /dev/null for its input and output, a session of its own (it stays
// out of the terminal's signals to the console), and the default action for SIGPIPE, which
// Qt may have set the console to ignore.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&m_actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_init(&m_attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// The ping's own thread: spawns the command and reaps it when it ends.
void PingAndReap(in_addr address)
{
    QByteArrayList words { PingProgram().toLocal8Bit() };
    for (const QString& argument : PingArguments(address))
        words.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const SpawnSetup setup;
    pid_t pid = -1;
    // Found on PATH as a shell would find it.
    if (posix_spawnp(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ) == 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    PingOver();
}
}

QString PingProgram()
{
    return QStringLiteral("ping");
}

QStringList PingArguments(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return { QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
             QString::fromLatin1(text) };
}

void StartPing(in_addr address)
{
    g_running.fetch_add(1);
    try {
        std::thread(PingAndReap, address).detach();
    } catch (const std::system_error&) {
        // No thread left for it: this ping is skipped, as one that gets no answer.
        PingOver();
    }
}

void WaitForPingsToEnd()
{
    for (int running = g_running.load(); running != 0; running = g_running.load())
        g_running.wait(running);
}
