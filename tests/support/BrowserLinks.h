#pragma once

// Finds and clicks the links of a text browser as a user would. Header-only:
// the test executable links Qt Widgets, Qt Test and GoogleTest itself.

#include <QPoint>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace vorl::test {

// The middle of the first fragment linking to href (a word or a picture), in
// the browser viewport's coordinates; (-1, -1) when the page has no such link.
inline QPoint linkPoint(QTextBrowser* browser, const QString& href)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            cursor.setPosition(fragment.position());
            const QRect start = browser->cursorRect(cursor);
            cursor.setPosition(fragment.position() + fragment.length());
            const QRect end = browser->cursorRect(cursor);
            return QPoint((start.left() + end.left()) / 2, start.center().y());
        }
    return QPoint(-1, -1);
}

// Clicks that middle; fails the test when there is no such link.
inline bool clickLink(QTextBrowser* browser, const QString& href)
{
    const QPoint point = linkPoint(browser, href);
    if (point.x() < 0) {
        ADD_FAILURE() << "no link to " << href.toStdString();
        return false;
    }
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
    return true;
}

}  // namespace vorl::test
