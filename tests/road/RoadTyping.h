// Fields, lists, combo boxes and Qt's own file dialog filled as a person
// fills them: a click into the field, the text typed, a click on the button.
#pragma once

#include "RoadFixture.h"

#include "support/ModalAnswer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace road {

// A line edit or spin box filled as a person does: a click, all selected,
// the text typed.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_TRUE(edit);
    clickWidget(edit);
    // Typed keys go where the focus is; a file dialog also fills its name
    // field from its list while the field has none.
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return edit->hasFocus(); }))
        << edit->objectName().toStdString() << " has the focus";
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text(), text);
}

inline void typeInto(QSpinBox* box, int value)
{
    ASSERT_TRUE(box);
    typeInto(box->findChild<QLineEdit*>(), QString::number(value));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->value(), value);
}

// The entry of a combo box chosen from its opened list with a click.
inline void chooseInCombo(QComboBox* combo, int row)
{
    ASSERT_TRUE(combo);
    ASSERT_TRUE(row >= 0 && row < combo->count());
    clickWidget(combo);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return list->isVisible(); }))
        << "the list of " << combo->objectName().toStdString() << " opened";
    // A release soon after the opening press is taken as part of it.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(index);
    // The pointer over the entry first: the list takes the entry under it.
    const QPoint at = list->visualRect(index).center();
    QTest::mouseMove(list->viewport(), at);
    QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    clickWidget(list->viewport(), at);
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return !list->isVisible(); }));
    EXPECT_EQ(combo->currentIndex(), row) << combo->objectName().toStdString();
}

// The next modal window is Qt's file dialog: `typed` goes into its name
// field and its Open or Save button is clicked. Its title is added to
// `titles`.
inline void typeIntoFileDialog(vorl::test::ModalAnswer& answers, const QString& typed, QStringList* titles = nullptr)
{
    answers.then([typed, titles](QWidget* modal) {
        QTimer::singleShot(0, modal, [modal, typed, titles] {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog) << "Qt's file dialog, not " << modal->metaObject()->className();
            if (titles)
                *titles << dialog->windowTitle();
            // A person types once the dialog has come to the front.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog)) << "the file dialog is active";
            typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), typed);
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(buttons);
            click(buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                  : QDialogButtonBox::Open));
        });
    });
}

}  // namespace road
