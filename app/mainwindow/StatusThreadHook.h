#pragma once
// The background status thread as the main window drives it. The window makes it when it
// is first shown (through the factory installed here; without one there is no status
// thread and every node keeps its mark), waits for it before deleting nodes, and stops
// and joins it at close.
#include <functional>
#include <memory>

class TForm1;
struct TSeverThreadOptions;

class IStatusThread {
public:
    virtual ~IStatusThread() = default;
    virtual void Start() = 0;
    // Asks the thread to stop and waits for it; a probe in flight ends within its
    // time-out. Nothing of the thread touches the window afterwards.
    virtual void StopAndJoin() = 0;
    // True from the moment the thread takes a node up until its probe and marking are
    // over. Tree deletion waits until it is false, then holds TForm1::DevTreeLock.
    virtual bool IsBusy() const = 0;
    // Readable (an eventfd, read to clear it) each time IsBusy turns false, so the window
    // waits for it in its event loop; -1 when the thread offers none.
    virtual int IdleFd() const { return -1; }
    // "Refresh Report": every alarm still present is reported again on the next pass.
    virtual void ClearWarnings() = 0;
};

using StatusThreadFactory = std::function<std::unique_ptr<IStatusThread>(TForm1& window)>;

// Installs the factory; returns the previous one.
StatusThreadFactory SetStatusThreadFactory(StatusThreadFactory factory);
// The thread for a window, or null when no factory is installed.
std::unique_ptr<IStatusThread> MakeStatusThread(TForm1& window);

// Installs the factory of the program's status thread (TSeverThread over TForm1), with
// the thread's standard pauses and time-outs or the ones given.
void InstallStatusThread();
void InstallStatusThread(const TSeverThreadOptions& options);
