// Shutting the computer down when the sleep timer says so. The work goes
// through a service object so tests install a fake: the real one (logind
// over D-Bus, the session manager for log off) is never called by a test,
// and refuses to act while the environment variable RUVO_NO_SHUTDOWN is set
// (the test main sets it).
#pragma once

#include <memory>

namespace ruvo {

class TShutdownService {
public:
    virtual ~TShutdownService() = default;
    virtual bool PowerOff() = 0;
    virtual bool LogOff() = 0;
    virtual bool Hibernate() = 0;
};

// Replaces the service; an empty pointer restores the real one.
void SetShutdownService(std::shared_ptr<TShutdownService> service);

// 0 power off, 1 log off, 2 hibernate; false for any other action or when
// the desktop refused.
bool ShutdownSystem(int action);

}  // namespace ruvo
