// Description texts from projects through the pane's allow-list and the
// markup converter (picture and link markup). Besides the sanitizers: no
// picture source other than "data:" or "image:" and no script survives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include "snapshots/DescriptionMarkup.h"

namespace {

// Prints both texts before aborting, so that the broken rule can be seen without running the input
// again.
[[noreturn]] void fail(const char* what, const QString& input, const QString& output)
{
    std::fprintf(stderr, "%s\n--- input ---\n%s\n--- output ---\n%s\n", what, input.toUtf8().constData(),
                 output.toUtf8().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fromUtf8 replaces invalid sequences, so any bytes give a usable string.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    krv::description::ImageSource images;
    images.bytes = [](const QString& name) { return name.size() % 2 ? QByteArray("x") : QByteArray(); };
    images.known = [](const QString& name) { return name.size() % 3 == 0; };
    images.size = [](const QString& name) { return QSize(name.size() * 100, 50); };
    images.availableWidth = 292;

    const QString clean = krv::description::sanitizeHtml(text);
    static const QRegularExpression script(QStringLiteral("<\\s*script"), QRegularExpression::CaseInsensitiveOption);
    // The lookahead matches a double-quoted source that starts with neither allowed prefix.
    static const QRegularExpression source(QStringLiteral("<img[^>]* src=\"(?!data:|image:)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (script.match(clean).hasMatch())
        fail("a script tag survived", text, clean);
    if (source.match(clean).hasMatch())
        fail("a picture source outside the store survived", text, clean);
    // Both results are dropped; these calls run for the sanitizers.
    krv::description::convertMarkup(text, images);
    krv::description::renderDocument(text, text.left(20), QStringLiteral("#000000"), images);
    return 0;
}
