#pragma once

class QString;

// Told by the main window, in order, of each module it builds and of each one
// taken down (modules owned through Qt parents when Qt deletes them). Tests
// pass one to the window to check its order of building and teardown; the
// program passes none. It must outlive the window.
class MainWindowBuildObserver {
public:
    virtual ~MainWindowBuildObserver() = default;
    virtual void moduleBuilt(const QString& name) = 0;
    virtual void moduleTakenDown(const QString& name) = 0;
};
