#include "DEVFRAME/WriteSequence.h"

#include "DEVFRAME/DevFrame.h"
#include "platform/core/Cancel.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/OperationFailed.h"

WriteOutcome WriteSteps::Run() const
{
    WriteOutcome outcome;
    outcome.Total = Count();
    outcome.Failure = ExchangeStatus::Sent;
    for (const auto& step : m_steps) {
        const ExchangeStatus status = step();
        if (status != ExchangeStatus::Sent) {
            outcome.Failure = status;
            break;
        }
        ++outcome.Done;
    }
    return outcome;
}

ExchangeStatus WriteSteps::Failed(ExchangeStatus status)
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
    // A sequence that never ran was refused or given up before its first write, and the
    // operator was told so where it happened.
    if (outcome.Total == 0)
        return false;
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
