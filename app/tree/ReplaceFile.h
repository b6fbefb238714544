#pragma once
// Writes a whole file so that a failure leaves the old file as it was: the bytes go to a
// temporary file beside the target, which is renamed over it only when every byte is on
// disk.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

// `permissions` (when not empty) are given to the new file before any byte is written.
bool WriteFileReplacing(const QString& path, const QByteArray& bytes,
                        QFileDevice::Permissions permissions = {});
