#pragma once

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

// Pieces of the PACS browsers' forms, with the style-sheet hooks the
// application's style sheet matches.
namespace krv::browserform {

inline QFrame* styledFrame(const QString& name, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    f->setProperty("Type", QStringLiteral("DICOM"));
    return f;
}

// A one-pixel separator line.
inline QFrame* line(const QString& name, QWidget* parent)
{
    QFrame* f = styledFrame(name, parent);
    f->setMinimumSize(0, 1);
    f->setMaximumSize(16777215, 1);
    f->setProperty("Type", QStringLiteral("DICOMBackground"));
    return f;
}

inline QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("Type", QStringLiteral("DICOM"));
    return b;
}

// A vertical layout without margins; a negative spacing keeps the style's.
inline QVBoxLayout* column(QWidget* owner, const QString& name, int spacing)
{
    auto* l = new QVBoxLayout(owner);
    l->setObjectName(name);
    if (spacing >= 0)
        l->setSpacing(spacing);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

}  // namespace krv::browserform
