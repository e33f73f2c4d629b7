#pragma once

#include "widgets/KRV_Dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

// The program's message box on the frameless dialog base: icon kind, title,
// text, optional details behind a "Details" toggle, optional "Do not show this
// again" box and translated standard buttons. exec() returns the standard
// button that closed it, NoButton when it closed without one.
class KRV_MessageBox : public KRV_Dialog {
    Q_OBJECT
public:
    explicit KRV_MessageBox(QWidget* parent = nullptr);
    KRV_MessageBox(int icon, const QString& title, const QString& text, QDialogButtonBox::StandardButtons buttons,
                   QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setIconType(const QString& type);
    QString iconType() const;
    void setIcon(int kind);
    void setDetailedText(const QString& text);
    void setStandardButtons(QDialogButtonBox::StandardButtons buttons);
    void setButtonText(QDialogButtonBox::StandardButton which, const QString& text);
    QPushButton* button(QDialogButtonBox::StandardButton which) const;
    QAbstractButton* clickedButton() const { return m_clickedButton; }
    void showDoNotShowAgain();
    bool doNotShowAgain() const;

    int exec() override;
    // The button Return presses: the first that accepts or says yes, else
    // the only one.
    QPushButton* defaultButton() const;

    // The icon-type texts for the kinds 0 to 4; empty for any other kind.
    static QString iconTypeOf(int kind);
    static QString criticalType();
    static QString warningType();
    static QString fileErrorTitle();
    static QString loadingErrorTitle();
    static QString loadingWarningTitle();
    static QString toolErrorTitle();
    // The translated text of a standard button in this box's catalogue.
    static QString standardButtonText(QDialogButtonBox::StandardButton which);

    // Makes this box the one that start-up and the libraries below the
    // widget layer show their messages with.
    static void installAsPresenter();

private slots:
    void buttonClicked(QAbstractButton* button);
    void detailsToggled(bool state);

private:
    void buildForm();
    void finishConstruction();
    void translateButtons();

    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QFrame* m_detailsButtonFrame = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QFrame* m_detailsFrame = nullptr;
    QTextEdit* m_detailsEdit = nullptr;
    QCheckBox* m_doNotShowAgain = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QAbstractButton* m_clickedButton = nullptr;
};
