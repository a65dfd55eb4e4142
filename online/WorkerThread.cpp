#include "online/OnlineSeams.h"

#ifndef _WIN32
#include <system_error>
#include <thread>

// Native builds: a detached standard thread; the priority is a Windows matter.
bool StartWorker(std::function<void()> body, TWorkerPriority /*priority*/) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
#endif
