#pragma once
// The writes of one operator command (a Set that writes three groups, a Confirm that writes
// the parameters and then the selection) go out in order, and each only when every write
// before it was answered: the first write that fails ends the command, and nothing after it
// is sent. On the worker:
//
//     WriteSequence writes(3);
//     writes.Run([&] { return WriteGroup(peer, 1); })
//         && writes.Run([&] { return WriteGroup(peer, 2); })
//         && writes.Run([&] { return WriteGroup(peer, 3); });
//     return writes.Outcome();
//
// and back on the user-interface thread, ReportWrites(page, "Set", outcome) says how it
// ended: nothing when every write was answered; the failure message once when a write
// failed; and when the operator gave the wait up part-way (Escape, Cancel, another device,
// the close), no box but a line in the report list and the log naming the device, the
// command and how far it got, since the device may now hold part of what was meant.
#include "z/requests.h"

#include <QString>

class QWidget;
class TfmDev;
class TMainInterface;

struct WriteOutcome {
    int Total = 0;
    int Done = 0;                                 // writes answered, in order
    ExchangeStatus Failure = ExchangeStatus::Sent; // how the first failed write ended
    bool Ok() const { return Done == Total && Failure == ExchangeStatus::Sent; }
    bool GivenUp() const { return Failure == ExchangeStatus::Cancelled; }
};

class WriteSequence {
public:
    explicit WriteSequence(int total) { m_outcome.Total = total; }

    // Runs one write unless an earlier one failed; true when it was answered. The step
    // returns an ExchangeResult or something that tests true on success.
    template <typename Step>
    bool Run(Step&& step)
    {
        if (m_outcome.Failure != ExchangeStatus::Sent || m_outcome.Done >= m_outcome.Total)
            return false;
        const auto result = step();
        if (bool(result)) {
            ++m_outcome.Done;
            return true;
        }
        m_outcome.Failure = FailureOf(result);
        return false;
    }
    // A step that was decided without a write of its own (nothing to send for it).
    void Skip() { Run([] { return true; }); }

    const WriteOutcome& Outcome() const { return m_outcome; }

private:
    static ExchangeStatus FailureOf(const ExchangeResult& r) { return Given(r.status); }
    template <typename Other>
    static ExchangeStatus FailureOf(const Other&) { return Given(ExchangeStatus::NoReply); }
    // A write the operator gave up is told apart from a device that failed it, whatever the
    // step reports.
    static ExchangeStatus Given(ExchangeStatus status);

    WriteOutcome m_outcome;
};

// Where a given-up sequence is written down: the window's report list and log.
struct WriteLog {
    TMainInterface* Main = nullptr;
    QString Ip;
    int DevType = 0;
};

// User-interface thread, after the sequence; true when every write was answered.
bool ReportWrites(QWidget* page, const WriteLog& log, const QString& command, const WriteOutcome& outcome);
bool ReportWrites(TfmDev* page, const QString& command, const WriteOutcome& outcome);

// The line a sequence given up part-way leaves: "Set given up after step 2 of 3".
QString GivenUpText(const QString& command, const WriteOutcome& outcome);
