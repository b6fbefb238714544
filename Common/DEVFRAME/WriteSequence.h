#pragma once
// The writes of one operator command (a Set that writes three groups, a Confirm that writes
// the parameters and then the selection) go out in order, and each only when every write
// before it was answered: the first write that fails ends the command, and nothing after it
// is sent. The command's writes are listed first and then run, so the count a report gives
// is the count of the writes listed, never a number kept beside them. On the worker:
//
//     WriteSteps writes;
//     for (int group = 1; group <= 3; ++group)
//         writes.Add([peer, group] { return WriteGroup(peer, group); });
//     return writes.Run();
//
// (each step captures what it needs by value: it runs after the loop that listed it) and
// back on the user-interface thread, ReportWrites(page, "Set", outcome) says how it ended:
// nothing when every write was answered; the failure message once when a write failed; and
// when the operator gave the wait up part-way (Escape, Cancel, another device, the close),
// no box but a line in the report list and the log naming the device, the command and how
// far it got, since the device may now hold part of what was meant.
#include "z/requests.h"

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;
class TfmDev;
class TMainInterface;

// As made, an outcome stands for a sequence that never ran (a call refused or given up before
// its work began): nothing was sent, so it is no success.
struct WriteOutcome {
    int Total = 0;
    int Done = 0;                                      // writes answered, in order
    ExchangeStatus Failure = ExchangeStatus::NotSent;  // how the first failed write ended
    bool Ok() const { return Total > 0 && Done == Total && Failure == ExchangeStatus::Sent; }
    bool GivenUp() const { return Failure == ExchangeStatus::Cancelled; }
};

class WriteSteps {
public:
    // Lists one write; `step` returns an ExchangeResult, or something that tests true when
    // the device took the write.
    template <typename Step>
    void Add(Step step)
    {
        m_steps.emplace_back([step = std::move(step)]() mutable {
            const auto result = step();
            if constexpr (std::is_same_v<std::decay_t<decltype(result)>, ExchangeResult>)
                return bool(result) ? ExchangeStatus::Sent : Failed(result.status);
            else
                return bool(result) ? ExchangeStatus::Sent : Failed(ExchangeStatus::NoReply);
        });
    }
    int Count() const { return int(m_steps.size()); }

    // Runs the writes in order up to the first that fails.
    WriteOutcome Run() const;

private:
    // A write the operator gave up is told apart from a device that failed it, whatever the
    // step reports.
    static ExchangeStatus Failed(ExchangeStatus status);

    std::vector<std::function<ExchangeStatus()>> m_steps;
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
