// The external PSI editor: real shared libraries, built for the test, are loaded from a
// folder and called; each one notes in a log file when it is loaded and when it is called.
#include "PsiEditor/PsiEditor.h"
#include "platform/core/LibraryLoader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class PsiEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_compiler = QStandardPaths::findExecutable("cc");
        if (m_compiler.isEmpty())
            GTEST_SKIP() << "no C compiler to build the stand-in libraries";
        ASSERT_TRUE(m_dir.isValid());
        m_log = m_dir.filePath("calls.log");
    }

    // A shared library named fileName that logs its loading as `tag` and, when withEntry,
    // exports ShowPsiEditor, which logs its arguments.
    void BuildLibrary(const QString& fileName, const QString& tag, bool withEntry)
    {
        const QString source = m_dir.filePath(tag + ".c");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray code = "#include <stdio.h>\n#include <stdint.h>\n"
                          "static void note(const char* text) { FILE* f = fopen(LOG, \"a\");"
                          " if (f) { fputs(text, f); fclose(f); } }\n"
                          "__attribute__((constructor)) static void loaded(void) { note(\"load "
            + tag.toUtf8() + "\\n\"); }\n";
        if (withEntry)
            code += "void ShowPsiEditor(uint32_t address, int kind) { char line[64];"
                    " snprintf(line, sizeof line, \"call %08x %d\\n\", address, kind); note(line); }\n";
        file.write(code);
        file.close();
        QProcess cc;
        cc.start(m_compiler, { "-shared", "-fPIC", "-DLOG=\"" + m_log + "\"", "-o", m_dir.filePath(fileName), source });
        ASSERT_TRUE(cc.waitForFinished(30000));
        ASSERT_EQ(cc.exitCode(), 0) << cc.readAllStandardError().toStdString();
    }

    QStringList Log() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QString m_compiler;
    QTemporaryDir m_dir;
    QString m_log;
};

} // namespace

TEST_F(PsiEditor, LoadsTheCompanionFirstThenCallsTheEditor)
{
    BuildLibrary("CRC32_DES3.dll", "companion", false);
    BuildLibrary("PSIEditor.dll", "editor", true);
    TPsiEditorLibrary library(m_dir.path());
    EXPECT_TRUE(library.Show("10.1.2.3", 2));
    EXPECT_TRUE(library.Show("192.168.0.200", 3));
    // Network order in memory: the first field in the lowest byte.
    EXPECT_EQ(Log(), QStringList({ "load companion", "load editor", "call 0302010a 2", "call c800a8c0 3" }));
}

TEST_F(PsiEditor, WithoutTheCompanionTheEditorIsNotLoaded)
{
    BuildLibrary("PSIEditor.dll", "editor", true);
    TPsiEditorLibrary library(m_dir.path());
    EXPECT_FALSE(library.Show("10.1.2.3", 1));
    EXPECT_FALSE(library.Loaded());
    EXPECT_TRUE(Log().isEmpty());

    // Loading is tried again on the next call.
    BuildLibrary("CRC32_DES3.dll", "companion", false);
    EXPECT_TRUE(library.Show("10.1.2.3", 1));
    EXPECT_EQ(Log(), QStringList({ "load companion", "load editor", "call 0302010a 1" }));
}

TEST_F(PsiEditor, MissingLibrariesOrEntryAreSkippedQuietly)
{
    TPsiEditorLibrary nothing(m_dir.path());
    EXPECT_FALSE(nothing.Show("10.1.2.3", 1));

    BuildLibrary("CRC32_DES3.dll", "companion", false);
    BuildLibrary("PSIEditor.dll", "editor", false);
    TPsiEditorLibrary noEntry(m_dir.path());
    EXPECT_FALSE(noEntry.Show("10.1.2.3", 1));
    EXPECT_TRUE(noEntry.Loaded());
    EXPECT_EQ(Log(), QStringList({ "load companion", "load editor" }));

    // The console's own call looks in the program's folder, where the test put nothing.
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
    ShowPsiEditorDll("10.1.2.3", 1);
    EXPECT_EQ(LoadProgramLibrary("no-such-library.dll"), nullptr);
}
