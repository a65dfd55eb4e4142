#pragma once
// The power operations of the test copy of the program: every request is
// written, one line each, to a journal file instead of reaching the system, so
// that end-to-end runs under Wine can see what the program asked and when.
// Only the test executable chooses it; the shipped program has no switch for it.

#include <memory>
#include <string>

#include "power/PowerOps.h"

std::unique_ptr<IPowerOps> MakeJournalPowerOps(const std::wstring& journalPath);
