#include "platform/core/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Started again by AnApplicationsEndWritesTheDefaultsItsWindowCreated with this variable
// set, the program is that test's application instead of the suite: it creates defaults,
// ends its application object and leaves without any cleanup of its own. What reaches the
// file got there through the application's end.
const bool g_endOfApplicationChild = [] {
    if (qEnvironmentVariableIsEmpty("ZMT_REGISTRY_END_CHILD"))
        return false;
    int argc = 1;
    char name[] = "registry-end";
    char* argv[] = { name, nullptr };
    {
        QCoreApplication app(argc, argv);
        Registry reg("AtEnd");
        reg.ReadIntegerOrCreate("t_at_end", 42);
        reg.ReadStringOrCreate("t_text_at_end", "xyz");
    }
    std::_Exit(0);
}();

QByteArray ConfText()
{
    QFile f(Registry::FileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Puts a value of any kind under the program's key, as another program or an older run
// would have left it.
void PutRaw(const QString& name, const QVariant& v)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "kvetra", "zmt");
    s.setValue("Software/kvetra/zmt/" + name, v);
}
}

TEST(Registry, LivesInTheUsersConfigFolder)
{
    EXPECT_EQ(Registry::FileName().toStdString(), qgetenv("XDG_CONFIG_HOME").toStdString() + "/kvetra/zmt.conf");
}

TEST(Registry, MissingValuesAreCreatedWithTheirDefaultsAndKeptInTheFile)
{
    {
        Registry reg;
        EXPECT_FALSE(reg.ValueExists("t_created"));
        EXPECT_EQ(reg.ReadIntegerOrCreate("t_created", 10000), 10000);
        EXPECT_FALSE(reg.ReadBoolOrCreate("t_flag", false));
        EXPECT_EQ(reg.ReadStringOrCreate("t_text", "tqbux"), "tqbux");
        // A present value wins over the default.
        EXPECT_EQ(reg.ReadIntegerOrCreate("t_created", 5), 10000);
        Registry sub("AnalogModulator");
        EXPECT_EQ(sub.ReadIntegerOrCreate("AttHi", 16), 16);
        EXPECT_FALSE(sub.ValueExists("t_created")) << "a sub-key has values of its own";
    }
    Registry().Flush();
    const QByteArray text = ConfText();
    EXPECT_TRUE(text.contains("[Software]")) << text.constData();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\t_created=10000")) << text.constData();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\t_flag=0")) << text.constData();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\AnalogModulator\\AttHi=16")) << text.constData();
}

// A page shown for the first time creates the defaults of its settings: it must not wait
// for the disk. What the program writes on purpose is in the file when its Registry goes
// away, and takes the defaults created before it along.
TEST(Registry, CreatedDefaultsWaitForTheNextWriteWrittenValuesGoAtOnce)
{
    {
        Registry reg("Later");
        EXPECT_EQ(reg.ReadIntegerOrCreate("t_later", 7), 7);
        EXPECT_EQ(reg.ReadStringOrCreate("t_later_text", "abc"), "abc");
        EXPECT_TRUE(reg.ReadBoolOrCreate("t_later_flag", true));
    }
    // Whatever the event loop would write on its own.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ConfText().contains("t_later")) << ConfText().constData();
    {
        Registry reader("Later");
        EXPECT_EQ(reader.ReadInteger("t_later"), 7) << "a default not yet in the file is seen at once";
        EXPECT_EQ(reader.ReadString("t_later_text"), "abc");
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ConfText().contains("t_later")) << "a Registry that only read wrote nothing";

    {
        Registry reg("Now");
        reg.WriteInteger("t_written", 5);
    }
    QByteArray text = ConfText();
    EXPECT_TRUE(text.contains("Now\\t_written=5")) << text.constData();
    EXPECT_TRUE(text.contains("Later\\t_later=7")) << text.constData();
    EXPECT_TRUE(text.contains("Later\\t_later_text=abc")) << text.constData();
    EXPECT_TRUE(text.contains("Later\\t_later_flag=1")) << text.constData();

    {
        Registry reg("Now");
        EXPECT_EQ(reg.ReadIntegerOrCreate("t_gone_default", 2), 2);
        reg.DeleteValue("t_written");
    }
    text = ConfText();
    EXPECT_FALSE(text.contains("t_written")) << "a deletion is written at once: " << text.constData();
    EXPECT_TRUE(text.contains("Now\\t_gone_default=2")) << text.constData();
}

// Another program (or the operator's editor) changed the file: the next Registry reads the
// change, as long as no created default waits to be written.
TEST(Registry, ChangesToTheFileFromOutsideAreRead)
{
    {
        Registry reg("Outside");
        reg.WriteInteger("t_outside", 1);
    }
    {
        QFile f(Registry::FileName());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        text.replace("Outside\\t_outside=1", "Outside\\t_outside=99");
        // A later time stamp and a longer file, so the change is seen whatever the clock's grain.
        text.append("\n");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    Registry reg("Outside");
    EXPECT_EQ(reg.ReadInteger("t_outside"), 99);
}

TEST(Registry, AnApplicationsEndWritesTheDefaultsItsWindowCreated)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // The suite again, as that application, in its own config folder. It is spawned, not
    // started through QProcess: Qt starts a child with a clone that shares this process's
    // memory until the exec, and ThreadSanitizer, seeing that clone, takes the whole suite
    // for a forked copy and refuses every thread started afterwards.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray errorsFile = QFile::encodeName(config.filePath("errors"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZMT_REGISTRY_END_CHILD", "1");
    env.insert("XDG_CONFIG_HOME", config.path());
    QByteArrayList environment;
    for (const QString& entry : env.toStringList())
        environment.append(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = { const_cast<char*>(program.constData()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    QFile errors(QString::fromLocal8Bit(errorsFile));
    const QByteArray errorText = errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray();
    ASSERT_TRUE(WIFEXITED(status)) << errorText.constData();
    EXPECT_EQ(WEXITSTATUS(status), 0) << errorText.constData();
    QFile file(config.path() + "/kvetra/zmt.conf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing was written";
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("AtEnd\\t_at_end=42")) << text.constData();
    EXPECT_TRUE(text.contains("AtEnd\\t_text_at_end=xyz")) << text.constData();
}

TEST(Registry, RawBytesKeepEveryByte)
{
    QByteArray bytes(300, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    Registry reg;
    reg.WriteBinaryData("t_raw", bytes.constData(), int(bytes.size()));
    reg.Flush();
    char exact[300] = {};
    EXPECT_EQ(reg.ReadBinaryData("t_raw", exact, 300), 300);
    EXPECT_EQ(QByteArray(exact, 300), bytes);

    // A shorter value fills only the start of a larger buffer.
    char larger[400];
    std::memset(larger, 0x55, sizeof larger);
    EXPECT_EQ(reg.ReadBinaryData("t_raw", larger, 400), 300);
    EXPECT_EQ(QByteArray(larger, 300), bytes);
    EXPECT_EQ(larger[300], 0x55);

    // A longer one is an error and touches nothing.
    char small[10];
    std::memset(small, 0x55, sizeof small);
    EXPECT_THROW(reg.ReadBinaryData("t_raw", small, 10), RegistryError);
    EXPECT_EQ(small[0], 0x55);
}

TEST(Registry, ValuesOfTheWrongKindAreErrors)
{
    PutRaw("t_text_int", QString("abc"));
    PutRaw("t_bytes_int", QByteArray("12"));
    PutRaw("t_big_int", QString("4294967296"));
    PutRaw("t_text_number", QString("15500"));
    Registry reg;
    EXPECT_THROW(reg.ReadInteger("t_text_int"), RegistryError);
    EXPECT_THROW(reg.ReadInteger("t_bytes_int"), RegistryError);
    EXPECT_THROW(reg.ReadInteger("t_big_int"), RegistryError);
    EXPECT_THROW(reg.ReadInteger("t_never_written"), RegistryError);
    EXPECT_THROW(reg.ReadIntegerOrCreate("t_text_int", 1), RegistryError) << "a present value is not replaced";
    // Numbers read back from the file are text: they count as integers.
    EXPECT_EQ(reg.ReadInteger("t_text_number"), 15500);
    char buf[8];
    EXPECT_THROW(reg.ReadBinaryData("t_text_number", buf, 8), RegistryError);
}
