#pragma once
// For as long as this lives, no device call can start its worker (the system refuses the
// thread): the call throws std::system_error before anything is sent. A handler's way out
// that no device answer can take.
#include "platform/gui/DeviceCall.h"

#include <functional>
#include <system_error>
#include <thread>

class WorkersCannotStart {
public:
    WorkersCannotStart()
        : m_old(SetWorkerStarter([](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }))
    {
    }
    ~WorkersCannotStart() { SetWorkerStarter(m_old); }
    WorkersCannotStart(const WorkersCannotStart&) = delete;
    WorkersCannotStart& operator=(const WorkersCannotStart&) = delete;

private:
    WorkerStarter m_old;
};
