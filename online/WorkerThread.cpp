#include <system_error>
#include <thread>

#include "online/OnlineSeams.h"
#include "system/Caught.h"

namespace {

class TStandardWorkers : public IWorkerStarter {
public:
    bool Start(std::function<void()> body, TWorkerPriority /*priority*/) override {
        try {
            std::thread([body = std::move(body)] {
                try {
                    body();
                } catch (...) {
                    // Nothing may leave a thread; a worker's failure is an empty answer.
                    ReportCaught("worker thread");
                }
            }).detach();
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }
};

}  // namespace

std::shared_ptr<IWorkerStarter> StandardWorkers() {
    static const std::shared_ptr<IWorkerStarter> workers = std::make_shared<TStandardWorkers>();
    return workers;
}

bool StartWorker(const std::shared_ptr<IWorkerStarter>& starter, std::function<void()> body,
                 TWorkerPriority priority) {
    return (starter ? starter : StandardWorkers())->Start(std::move(body), priority);
}
