#include "platform/core/Registry.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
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
    const QByteArray text = ConfText();
    EXPECT_TRUE(text.contains("[Software]")) << text.constData();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\t_created=10000")) << text.constData();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\t_flag=0")) << text.constData();
    EXPECT_TRUE(text.contains("kvetra\\zmt\\AnalogModulator\\AttHi=16")) << text.constData();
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
