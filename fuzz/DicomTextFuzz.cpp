// The DICOM time, date-time, age and person-name parsers on arbitrary text.
// A person name written in DICOM form and read again reaches a fixed point
// after one round (delimiters inside parts are dropped on writing); the JSON
// form always reads back equal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QTextCodec>

#include "dicom/Dcm2Qt.h"
#include "dicom/PersonName.h"

namespace {

[[noreturn]] void fail(const char* why, const QByteArray& input)
{
    std::fprintf(stderr, "%s: %s\n", why, input.toPercentEncoding().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString text = QString::fromLatin1(bytes);
    const QTime t = Dcm2Qt::parseTime(text);
    if (t.isValid() && t.msec() > 999)
        fail("time", bytes);
    Dcm2Qt::parseDateTime(text);
    Dcm2Qt::parseDate(text);
    Dcm2Qt::ageText(text);
    static const Dcm2Qt::CodecList codecs{QTextCodec::codecForName("utf-8"), QTextCodec::codecForName("iso8859-1")};
    const dcm::PersonName name = dcm::PersonName::fromDicom(bytes, codecs);
    if (dcm::PersonName::fromJson(name.toJson()) != name)
        fail("JSON round trip", bytes);
    dcm::PersonName::fromJson(QString::fromUtf8(bytes));
    const dcm::PersonName again = dcm::PersonName::fromDicom(name.toDicom(codecs), codecs);
    const dcm::PersonName twice = dcm::PersonName::fromDicom(again.toDicom(codecs), codecs);
    if (twice != again)
        fail("DICOM round trip", bytes);
    return 0;
}
