#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "meshgen/ui/OverwriteStructureDialog.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_MessageBox.h"

TEST(OverwriteStructureDialog, QuestionBoxHasThreeButtonsAndNoFrameButtons)
{
    std::unique_ptr<KRV_MessageBox> box = OverwriteStructureDialog::createQuestion(QStringLiteral("Liver"), nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("Liver")));
    EXPECT_EQ(box->button(QDialogButtonBox::Yes)->text(), QStringLiteral("Overwrite"));
    ASSERT_NE(box->button(QDialogButtonBox::No), nullptr);
    ASSERT_NE(box->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(box->minimumSize(), QSize(340, 100));
}

TEST(OverwriteStructureDialog, EachQuestionNamesItsKindAndReturnsTheAnswer)
{
    struct Case {
        int (*ask)(const QString&, QWidget*);
        const char* newText;
        QDialogButtonBox::StandardButton click;
        int expected;
    };
    const Case cases[] = {
        {&OverwriteStructureDialog::askForAnnotation, "New Annotation", QDialogButtonBox::Yes, QMessageBox::Yes},
        {&OverwriteStructureDialog::askForSegmentation, "New Segmentation", QDialogButtonBox::No, QMessageBox::No},
        {&OverwriteStructureDialog::askForMesh, "New Mesh", QDialogButtonBox::Cancel, QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newText);
        vorl::test::ModalAnswer answers;
        QString noText;
        answers.then([&](QWidget* modal) {
            for (QDialogButtonBox* b : modal->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* no = b->button(QDialogButtonBox::No))
                    noText = no->text();
            for (QDialogButtonBox* b : modal->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* button = b->button(c.click))
                    button->click();
        });
        EXPECT_EQ(c.ask(QStringLiteral("Tumour"), nullptr), c.expected);
        EXPECT_EQ(noText, QString::fromLatin1(c.newText));
    }
}
