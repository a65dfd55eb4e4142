#pragma once
// The main window's part of the web services on Windows: the update check and
// the news fetch shortly after the first showing, the news button with its dot, and the
// newsletter window. Made after the main window, freed before it.

#include <memory>


class TFrmASMain;
class TQorWinHost;

class TOnlineWiring {
public:
    virtual ~TOnlineWiring() = default;
};

// Call after the window's creation steps (the running build is read there).
std::unique_ptr<TOnlineWiring> WireOnlineServices(TFrmASMain& form, TQorWinHost& host);
