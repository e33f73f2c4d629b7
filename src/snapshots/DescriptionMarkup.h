#pragma once

#include <QSize>
#include <QString>

#include <functional>

namespace krv {

// The description language of projects and structures, and what may reach
// the description pane of it. Descriptions come from project files, which
// may arrive from anywhere: everything here treats them as hostile.
namespace description {

// Letters and digits of any script and ? = & # - _ . ~ : /
bool isUrlChar(QChar c);

// Keeps only the allowed tags and attributes of an HTML text: text
// formatting, lists, tables, links to the description schemes (http,
// https, mailto, project, segmentation, model, annotation, photo, image)
// and pictures from "data:" or "image:" only. Other tags are dropped (with
// the content of script, style, head and title), comments too; a stray
// "<" or "&" is escaped. Linear in the text.
QString sanitizeHtml(const QString& html);

// The stored picture bytes and size of an image name, and the width the
// pane has for pictures.
struct ImageSource {
    std::function<QByteArray(const QString& name)> bytes;
    std::function<bool(const QString& name)> known;
    std::function<QSize(const QString& name)> size;
    int availableWidth = 0;
};

// The HTML of one link or embedded picture; empty for targets naming
// compiled-in resources.
QString linkHtml(const QString& label, const QString& target, const ImageSource& images);

// Replaces image markup (image:name, image:"name") and link markup
// ("text":target, "text":"target") by their HTML. Each find is replaced
// where it was found, longest first where finds overlap, so generated
// HTML is never searched again; linear in the text and the finds.
QString convertMarkup(const QString& text, const ImageSource& images);

// The pane's whole document for a description and the name above it: the
// name escaped, the description held to the allow-list, markup converted.
QString renderDocument(const QString& description, const QString& name, const QString& linkColor,
                       const ImageSource& images);

}  // namespace description
}  // namespace krv
