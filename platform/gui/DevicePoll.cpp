#include "platform/gui/DevicePoll.h"

#include "platform/core/Cancel.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/ObjectChain.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

struct PollJob {
    const QObject* Owner = nullptr;   // compared only; may be gone
    QPointer<QObject> Alive;
    std::function<void()> Work;
    std::function<void()> Apply;
    CancelToken Token;
    bool CalledOff = false; // user-interface thread
    bool Failed = false;    // worker; read after the join
    int Done = -1;
    QPointer<QSocketNotifier> Notifier;
    std::thread Worker;
};

// User-interface thread only. The workers are joined before the program ends.
class PollList {
public:
    ~PollList()
    {
        for (auto& job : m_jobs) {
            job->Token.Cancel();
            if (job->Worker.joinable())
                job->Worker.join();
            if (job->Done >= 0)
                close(job->Done);
        }
    }

    std::vector<std::unique_ptr<PollJob>>& Jobs() { return m_jobs; }

private:
    std::vector<std::unique_ptr<PollJob>> m_jobs;
};

PollList& Polls()
{
    static PollList polls;
    return polls;
}

bool OnUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void CallOff(PollJob& job)
{
    job.CalledOff = true;
    job.Token.Cancel();
}

// The worker has written its result: join it, then apply what it read if the poll still
// stands.
void Finish(PollJob* finished)
{
    auto& jobs = Polls().Jobs();
    auto it = std::find_if(jobs.begin(), jobs.end(), [finished](const auto& j) { return j.get() == finished; });
    if (it == jobs.end())
        return;
    std::unique_ptr<PollJob> job = std::move(*it);
    jobs.erase(it);
    job->Worker.join();
    delete job->Notifier.data();
    close(job->Done);
    job->Done = -1;
    if (job->CalledOff || job->Failed || !job->Alive || DeviceCallInFlight(job->Owner) || DeviceCallsCancelled())
        return;
    job->Apply();
}

} // namespace

bool DevicePollInFlight(const QObject* owner)
{
    const auto& jobs = Polls().Jobs();
    return std::any_of(jobs.begin(), jobs.end(),
                       [owner](const auto& j) { return !j->CalledOff && j->Alive && IsInside(j->Owner, owner); });
}

bool RunDevicePoll(QObject* owner, std::function<void()> work, std::function<void()> apply)
{
    if (!OnUiThread()) {
        work();
        apply();
        return true;
    }
    if (DeviceCallInFlight(owner) || DeviceCallsCancelled())
        return false;
    // A poll called off but not yet ended does not hold up the next one of a new device.
    const auto& jobs = Polls().Jobs();
    if (std::any_of(jobs.begin(), jobs.end(), [owner](const auto& j) { return !j->CalledOff && j->Alive && j->Owner == owner; }))
        return false;

    auto job = std::make_unique<PollJob>();
    job->Owner = owner;
    job->Alive = owner;
    job->Work = std::move(work);
    job->Apply = std::move(apply);
    job->Done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (job->Done < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    PollJob* raw = job.get();
    // Handed over through a descriptor and a join, which thread checkers see.
    job->Notifier = new QSocketNotifier(job->Done, QSocketNotifier::Read, qApp);
    QObject::connect(job->Notifier.data(), &QSocketNotifier::activated, qApp, [raw] { Finish(raw); });
    job->Worker = std::thread([raw] {
        {
            CancelScope scope(&raw->Token);
            try {
                raw->Work();
            } catch (...) {
                // A poll that failed leaves the last reading; the next tick asks again.
                raw->Failed = true;
            }
        }
        const uint64_t one = 1;
        (void)!write(raw->Done, &one, sizeof one);
    });
    Polls().Jobs().push_back(std::move(job));
    return true;
}

void CancelDevicePolls(const QObject* owner)
{
    // A poll whose page is gone is called off already (Finish drops it); its owner is not
    // looked at any more.
    for (auto& job : Polls().Jobs())
        if (!job->Alive || IsInside(job->Owner, owner))
            CallOff(*job);
}

void CancelDevicePollsAround(const QObject* owner)
{
    for (auto& job : Polls().Jobs())
        if (!job->Alive || IsInside(job->Owner, owner) || IsInside(owner, job->Owner))
            CallOff(*job);
}

void CancelAllDevicePolls()
{
    for (auto& job : Polls().Jobs())
        CallOff(*job);
}

void JoinDevicePolls()
{
    auto& jobs = Polls().Jobs();
    for (auto& job : jobs)
        CallOff(*job);
    while (!jobs.empty())
        Finish(jobs.front().get());
}
