/*
 * Moves the program-list time-out between the settings store, which holds milliseconds, and an
 * edit that shows whole seconds. Both directions use the same setting name, and nothing is cached
 * here, so the store is the only copy.
 */
#include "Gateway/GatewaySettings.h"

#include "Gateway/IpGatewayRecord.h"
#include "platform/core/Registry.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"

#include <QLineEdit>

#include <algorithm>
#include <climits>

int ReadIntSetting(const QString& name)
{
    Registry key;
    return key.ReadIntegerOrCreate(name, kDecoderListTimeoutDefaultMs);
}

void WriteIntSetting(const QString& name, int value)
{
    Registry key;
    key.WriteInteger(name, value);
}

bool DecoderListTimeoutOrShow(QWidget* parent, int* timeoutMs)
{
    try {
        *timeoutMs = ReadIntSetting(QString::fromLatin1(kDecoderListTimeoutSetting));
        return true;
    } catch (const RegistryError& error) {
        ShowMessage(parent, QString::fromLocal8Bit(error.what()), QString(), MsgIcon::Error);
        return false;
    }
}

namespace {

constexpr int kMsPerSecond = 1000;

} // namespace

void ShowDecoderListTimeout(QLineEdit* edit)
{
    int timeoutMs = 0;
    // Integer division drops a part second: 10500 ms shows as 10. On a failed read the edit keeps
    // its text.
    if (DecoderListTimeoutOrShow(edit, &timeoutMs))
        edit->setText(QString::number(timeoutMs / kMsPerSecond));
}

void DecoderListTimeoutExit(QLineEdit* edit)
{
    int seconds = 0;
    if (!StrToIntOrShow(edit, edit->text(), &seconds)) {
        ShowDecoderListTimeout(edit);
        return;
    }
    // Clamping comes before the multiplication so that it cannot overflow an int: 2147483 * 1000
    // still fits.
    seconds = std::clamp(seconds, 0, kDecoderListTimeoutMaxSeconds);
    edit->setText(QString::number(seconds));
    WriteIntSetting(QString::fromLatin1(kDecoderListTimeoutSetting), seconds * kMsPerSecond);
}
