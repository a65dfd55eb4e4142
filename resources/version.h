#pragma once
// The program's version: major.minor.release.build, the one place it is set.
// The build number is what the update check compares and the installation
// report sends. The version resources, the MSI and the package managers'
// manifests are made from these four numbers; the manifests' assemblyIdentity
// carries them too, and scripts/package refuses a release where it differs.
#define DORMERO_VERSION_MAJOR 1
#define DORMERO_VERSION_MINOR 0
#define DORMERO_VERSION_RELEASE 0
#define DORMERO_VERSION_BUILD 100
#define DORMERO_VERSION_STR_(text) #text
#define DORMERO_VERSION_STR(text) DORMERO_VERSION_STR_(text)
#define DORMERO_VERSION_TEXT                                                                        \
    DORMERO_VERSION_STR(DORMERO_VERSION_MAJOR.DORMERO_VERSION_MINOR.DORMERO_VERSION_RELEASE.DORMERO_VERSION_BUILD)
