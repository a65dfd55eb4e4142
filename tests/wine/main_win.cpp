/*
 * Runs all Google Tests in a single-threaded COM apartment after InitOsFacts, returning their
 * result.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "system/OsFacts_win.h"

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    InitOsFacts();
    int rc = RUN_ALL_TESTS();
    CoUninitialize();
    return rc;
}
