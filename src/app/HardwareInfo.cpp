/*
 * Measures graphics memory through an off-screen OpenGL context, physical memory through
 * PlatformServices and the screen through Qt. The first getGpuMemory call creates the context,
 * which stays current until the destructor releases it, so both belong on the GUI thread. That
 * call also records stereo support for the whole process.
 */
#include "app/HardwareInfo.h"

#include "app/PlatformServices.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>

namespace {

// Shared by all probes and outlives them. It stays false until getGpuMemory has reached a driver
// that reports stereo.
std::atomic<bool> stereoSupported{false};

// Vendor memory-info extensions.
constexpr GLenum GpuMemoryInfoTotalAvailableMemoryNvx = 0x9048;
constexpr GLenum VboFreeMemoryAti = 0x87FB;
constexpr GLenum TextureFreeMemoryAti = 0x87FC;
constexpr GLenum RenderbufferFreeMemoryAti = 0x87FD;

int megabytes(std::uint64_t bytes)
{
    // Divides by 1048576 and rounds down: 8589934592 bytes give 8192.
    return int(bytes >> 20);
}

}  // namespace

HardwareInfo::HardwareInfo() = default;

HardwareInfo::~HardwareInfo()
{
    if (m_context && m_contextUsable)
        m_context->doneCurrent();
    // The context goes before the surface it was current on. Both are null if no context was ever
    // asked for, and deleting null does nothing.
    delete m_context;
    delete m_surface;
}

bool HardwareInfo::ensureContext()
{
    if (m_initialised)
        return m_contextUsable;
    // Set before the attempt, so a failure is remembered and not tried again by this probe.
    m_initialised = true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        return false;
    m_surface = new QOffscreenSurface(QGuiApplication::primaryScreen());
    m_surface->create();
    m_context = new QOpenGLContext;
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // Stereo has to be requested for GL_STEREO to report it; a driver without it may still deliver
    // an ordinary context.
    format.setStereo(true);
    m_context->setFormat(format);
    // Without a current context no GL call may run: the probe then reports no vendor.
    m_contextUsable = m_surface->isValid() && m_context->create() && m_context->makeCurrent(m_surface);
    return m_contextUsable;
}

int HardwareInfo::getGpuMemory()
{
    if (!ensureContext())
        return -1;
    QOpenGLFunctions* gl = m_context->functions();
    const GLubyte* vendorString = gl->glGetString(GL_VENDOR);
    if (!vendorString)
        return -1;
    const char* vendor = reinterpret_cast<const char*>(vendorString);

    // A failed query leaves the variable untouched, hence the start value. The glGetError call
    // below then clears the error flag.
    GLboolean stereo = GL_FALSE;
    gl->glGetBooleanv(GL_STEREO, &stereo);
    stereoSupported = stereo == GL_TRUE;
    gl->glGetError();

    // Besides the vendor names, drivers that offer an extension under another
    // vendor string (Mesa's radeonsi says "AMD") are asked through it too.
    const bool hasNvx = m_context->hasExtension(QByteArrayLiteral("GL_NVX_gpu_memory_info"));
    const bool hasAti = m_context->hasExtension(QByteArrayLiteral("GL_ATI_meminfo"));
    // In kilobytes, as both extensions report, and still 0 if neither answers. 8388608 becomes
    // 8192 MB at the end.
    GLint kilobytes = 0;
    if (std::strstr(vendor, "NVIDIA") || hasNvx) {
        if (hasNvx) {
            gl->glGetIntegerv(GpuMemoryInfoTotalAvailableMemoryNvx, &kilobytes);
            gl->glGetError();
        }
    } else if (std::strstr(vendor, "ATI") || hasAti) {
        if (m_context->extensions().isEmpty()) {
            std::cerr << "Could not detect GL_EXTENSIONS" << std::endl;
        } else if (!hasAti) {
            std::cerr << "No GL_ATI_meminfo" << std::endl;
        } else {
            // Each of these queries writes four integers, so the array must not be smaller. Only
            // the first, the pool's total free memory, is used.
            GLint pool[4] = {0, 0, 0, 0};
            for (GLenum name : {VboFreeMemoryAti, TextureFreeMemoryAti, RenderbufferFreeMemoryAti}) {
                gl->glGetIntegerv(name, pool);
                // Takes the largest pool and not the sum, so memory the pools share is not counted
                // twice.
                kilobytes = std::max(kilobytes, pool[0]);
            }
            gl->glGetError();
        }
    }
    return int(kilobytes / 1024);
}

int HardwareInfo::getSystemMemory()
{
    return megabytes(krv::PlatformServices::totalPhysicalMemory());
}

int HardwareInfo::getFreeSystemMemory()
{
    return megabytes(krv::PlatformServices::availablePhysicalMemory());
}

int HardwareInfo::getScreenWidth()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    // Qt's geometry is in device-independent pixels: 1280 at a ratio of 1.5 is 1920 real ones.
    // Without a GUI application or a screen the result is 0.
    return screen ? int(screen->geometry().width() * screen->devicePixelRatio()) : 0;
}

int HardwareInfo::getScreenHeight()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? int(screen->geometry().height() * screen->devicePixelRatio()) : 0;
}

bool HardwareInfo::isStereoSupported()
{
    return stereoSupported;
}

QString HardwareInfo::getOSName()
{
    return krv::PlatformServices::osName();
}
