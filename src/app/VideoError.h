#pragma once

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

namespace FFmpeg {
namespace Video {

// A failure of the video export, with a code and a translated message.
class Error : public std::runtime_error {
    Q_DECLARE_TR_FUNCTIONS(FFmpeg::Video::Error)
public:
    Error(int code, const QString& message) : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {
    }

    int code() const { return m_code; }
    QString message() const { return m_message; }

    static Error codecNotFound() { return Error(3, tr("Codec not found")); }

private:
    int m_code;
    QString m_message;
};

}  // namespace Video
}  // namespace FFmpeg
