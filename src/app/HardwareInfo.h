#pragma once

#include <QString>

class QOffscreenSurface;
class QOpenGLContext;

// Short-lived probe of graphics memory, physical memory and desktop size.
class HardwareInfo {
public:
    HardwareInfo();
    ~HardwareInfo();
    HardwareInfo(const HardwareInfo&) = delete;
    HardwareInfo& operator=(const HardwareInfo&) = delete;

    // Graphics memory in MB: -1 without a vendor string (or without a usable
    // OpenGL context), 0 when no memory-info extension tells the amount.
    int getGpuMemory();
    int getSystemMemory();
    int getFreeSystemMemory();
    int getScreenWidth();
    int getScreenHeight();

    static bool isStereoSupported();
    static QString getOSName();

private:
    // True when a context is current on the probe's surface.
    bool ensureContext();

    bool m_initialised = false;
    bool m_contextUsable = false;
    QOffscreenSurface* m_surface = nullptr;
    QOpenGLContext* m_context = nullptr;
};
