#pragma once
// The program's version: major.minor.release.build. The build number is what
// the update check compares and the installation report sends.
#define DORMERO_VERSION_MAJOR 1
#define DORMERO_VERSION_MINOR 0
#define DORMERO_VERSION_RELEASE 0
#define DORMERO_VERSION_BUILD 100
#define DORMERO_VERSION_TEXT "1.0.0.100"
