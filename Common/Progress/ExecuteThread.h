#pragma once
// A long operation on the user-interface thread while the progress dialog is modal: an
// auxiliary thread hands the operation to the user-interface thread as a queued call, which
// the dialog's modal loop delivers, and waits until it has run. When the operation has run,
// whether it returned or raised, the dialog is closed, so its modal loop ends at once.
//
//     TExecuteThread run(RefreshWorker, this);
//     ...place frmProgress, set its bar and Timeout...
//     frmProgress->ShowModal();
//     if (run.Failure()) ...report...
#include <exception>
#include <memory>
#include <thread>

class TfrmProgress;
extern TfrmProgress* frmProgress;

using TThreadCallback = void (*)(void* data);

class TWrapThread {
public:
    TWrapThread(TThreadCallback callback, void* data, TfrmProgress* progress);
    // Waits for the thread. An operation that has not reached the user-interface thread by
    // now is called off (its dialog is gone) and does not run.
    ~TWrapThread();
    TWrapThread(const TWrapThread&) = delete;
    TWrapThread& operator=(const TWrapThread&) = delete;

    void Start();
    // Runs on the user-interface thread: the callback, with the failure kept, then the
    // dialog closed.
    void CallCallback();

    bool Finished() const;
    std::exception_ptr Failure() const { return m_failure; }

private:
    struct SyncState;
    void Execute();

    TThreadCallback m_callback = nullptr;
    void* m_data = nullptr;
    TfrmProgress* m_progress = nullptr;
    std::exception_ptr m_failure;
    std::shared_ptr<SyncState> m_sync;
    std::thread m_thread;
};

class TExecuteThread {
public:
    // The dialog is the console's progress dialog unless another is given.
    TExecuteThread(TThreadCallback callback, void* data, TfrmProgress* progress = frmProgress);
    ~TExecuteThread();
    TExecuteThread(const TExecuteThread&) = delete;
    TExecuteThread& operator=(const TExecuteThread&) = delete;

    // The operation has run (returned or raised).
    bool Finished() const { return m_thread->Finished(); }
    // What the operation raised, empty when it returned or did not run.
    std::exception_ptr Failure() const { return m_thread->Failure(); }

private:
    std::unique_ptr<TWrapThread> m_thread;
};
