#pragma once
// The settings file as an operator's editor leaves it: exactly the given lines, nothing
// else. The console's next settings read takes them as a fresh start would.
#include "platform/core/Registry.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

inline void WriteSettingsFileLines(const QByteArray& lines)
{
    // What the console still holds (a default it created) goes to the file first, so that
    // the lines below replace all of it.
    Registry().Flush();
    const QString path = Registry::FileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(lines), lines.size());
    ASSERT_TRUE(file.flush());
    // A time stamp of its own for every version of the file: the settings store reads the
    // file again when its stamp changed, whatever the clock's grain or the file's length.
    static qint64 version = 0;
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++version),
                                 QFileDevice::FileModificationTime));
}
