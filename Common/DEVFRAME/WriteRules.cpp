// What a page may write and how a command of several writes ends (RecordExchange.h,
// WriteSequence.h).
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"

#include "platform/core/Cancel.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"

bool WriteMayCarry(QWidget* page, bool readFromThisDevice)
{
    if (readFromThisDevice)
        return true;
    ShowMessage(page, ReadTheDeviceFirstText(), QString(), MsgIcon::Information, MsgButtons::Ok);
    return false;
}

ExchangeStatus WriteSequence::Given(ExchangeStatus status)
{
    if (status == ExchangeStatus::Sent)
        status = ExchangeStatus::NoReply;
    return WaitCancelled() ? ExchangeStatus::Cancelled : status;
}

QString GivenUpText(const QString& command, const WriteOutcome& outcome)
{
    if (outcome.Done == 0)
        return QStringLiteral("%1 given up during step 1 of %2").arg(command).arg(outcome.Total);
    return QStringLiteral("%1 given up after step %2 of %3").arg(command).arg(outcome.Done).arg(outcome.Total);
}

bool ReportWrites(QWidget* page, const WriteLog& log, const QString& command, const WriteOutcome& outcome)
{
    if (outcome.Ok())
        return true;
    // A write whose time ran out just as the operator gave the wait up ends as a given-up
    // one: its box would not show now, and the line is all the operator would get.
    if (!outcome.GivenUp() && !DeviceCallsCancelled()) {
        ShowOperationFailed(page);
        return false;
    }
    // A single write given up is no sequence left half-done; the operator knows the wait
    // they gave up.
    if (outcome.Total > 1 && log.Main)
        log.Main->AddLogEntry(0, log.Ip, log.DevType, GivenUpText(command, outcome));
    return false;
}

bool ReportWrites(TfmDev* page, const QString& command, const WriteOutcome& outcome)
{
    return ReportWrites(page, WriteLog { page->GetMainInterface(), QString::fromLatin1(page->GetIp()), page->GetDevType() },
                        command, outcome);
}
