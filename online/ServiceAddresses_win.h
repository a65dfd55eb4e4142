#pragma once
// The Win32 side of ServiceAddresses.h.

#include "online/ServiceAddresses.h"

// The addresses for this process: the defaults with "services.ini" beside the
// executable applied, read once.
const TServiceHosts& ServiceHosts();
// Reads the override file of `folder` (with or without a trailing backslash).
TServiceHosts LoadServiceHosts(const std::wstring& folder);
