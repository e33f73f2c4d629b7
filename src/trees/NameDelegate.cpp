/*
 * Paints name cells and judges edited names. setEditorData remembers the index being edited;
 * isNameAcceptable compares the editor's text with that cell's current name and notes whether a
 * refusal was due to a blank name, which warningText then reads. A warning is shown at the cursor
 * and taken away by a timer.
 */
#include "trees/NameDelegate.h"

#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

#include "project/CaseRecordQueries.h"

NameDelegate::NameDelegate(QObject* parent, bool highlightOnHover)
    : KRVStandardAbstractDelegate(parent)
    , m_highlightOnHover(highlightOnHover)
{
    m_warningTimer.setSingleShot(true);
    connect(&m_warningTimer, &QTimer::timeout, this, &NameDelegate::hideWarningToolTip);
}

bool NameDelegate::isNameAcceptable(QLineEdit* editor, bool group) const
{
    m_refusedBlank = false;
    // Without a case record there is nothing to check against, so even a blank name passes.
    if (!caseRecord())
        return true;
    const QString text = editor ? editor->text() : QString();
    // An unchanged name passes ahead of both tests below, so closing the editor without a change
    // is accepted even when the stored name is blank.
    if (text == m_editedIndex.data(Qt::DisplayRole).toString())
        return true;
    if (text.trimmed().isEmpty()) {
        m_refusedBlank = true;
        return false;
    }
    return kernel::isElementNameUnique(caseRecord(), text, m_elementKind, group);
}

QString NameDelegate::warningText() const
{
    return m_refusedBlank ? tr("Accepting not possible. The name must not be empty.")
                          : tr("Accepting not possible. The name is not unique.");
}

void NameDelegate::showWarningToolTip()
{
    // Starting a running timer restarts it: a second warning after 2000 ms keeps the tip up until
    // 5000 ms.
    m_warningTimer.start(3000);
    QToolTip::showText(QCursor::pos(), warningText());
}

void NameDelegate::hideWarningToolTip()
{
    QToolTip::hideText();
}

void NameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    m_editedIndex = index;
    m_refusedBlank = false;
    KRVStandardAbstractDelegate::setEditorData(editor, index);
}

void NameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    QString text;
    // A plain toString() would give dates in ISO form, hence the separate branches for the system
    // locale's short form.
    if (value.type() == QVariant::Date)
        text = QLocale::system().toString(value.toDate(), QLocale::ShortFormat);
    else if (value.type() == QVariant::DateTime)
        text = QLocale::system().toString(value.toDateTime(), QLocale::ShortFormat);
    else
        text = value.toString();
    // The view paints its other cells with the same painter, so font and pen changes must not
    // outlast this call.
    painter->save();
    QFont font = painter->font();
    if (option.state & QStyle::State_Selected) {
        font.setWeight(75);
        painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(option.palette.highlightedText().color());
    } else {
        font.setWeight(50);
        if ((option.state & QStyle::State_MouseOver) && m_highlightOnHover) {
            painter->fillRect(option.rect, option.palette.highlight());
            painter->setPen(option.palette.highlightedText().color());
        } else {
            painter->setPen(option.palette.text().color());
        }
    }
    // Must come before fontMetrics() is read: the metrics follow the painter's current font, and
    // bold text elides sooner.
    painter->setFont(font);
    const QRect& r = option.rect;
    const QString elided = painter->fontMetrics().elidedText(text, Qt::ElideMiddle, r.width() - 5);
    painter->drawText(QRect(r.x() + 4, r.y(), r.width(), r.height() - 3), Qt::AlignLeft | Qt::AlignBottom, elided);
    painter->restore();
}

QSize NameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), 20);
}

bool NameDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    // Selected names are drawn bold, and so wider.
    QFont font = option.font;
    font.setWeight((option.state & QStyle::State_Selected) ? 75 : 50);
    // The base class gets the event when no elided text was shown, which lets a cell's own tooltip
    // appear.
    return showElidedTextTip(event, view, option, index, font)
           || KRVStandardAbstractDelegate::helpEvent(event, view, option, index);
}

#include "moc_NameDelegate.cpp"
