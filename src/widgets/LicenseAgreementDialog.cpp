/*
 * Shows the licence text of the current language in a text browser with a Close button. The
 * constructor builds the widgets before it calls loadLicenseText(), which writes to the browser.
 * retranslate() runs the same load again, so a language change replaces the text along with the
 * title and the button.
 */
#include "widgets/LicenseAgreementDialog.h"

#include "widgets/ApplicationContext.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

LicenseAgreementDialog::LicenseAgreementDialog(QWidget* parent) : KRV_Dialog(parent)
{
    resize(801, 360);
    setMinimumSize(800, 360);
    auto* layout = new QVBoxLayout(contentWidget);
    layout->setSpacing(5);
    layout->setContentsMargins(7, 6, 7, 5);

    auto* outer = new QFrame(contentWidget);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    outer->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto* back = new QFrame(outer);
    back->setFrameShape(QFrame::StyledPanel);
    back->setFrameShadow(QFrame::Raised);
    back->setProperty("Type", QStringLiteral("TextBrowserBack"));
    auto* backLayout = new QHBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(back);
    // An empty document to begin with, so the browser stays blank if the first load finds no file.
    m_browser->setDocument(new QTextDocument(this));
    m_browser->setProperty("TextType", QStringLiteral("Black"));
    backLayout->addWidget(m_browser);
    outerLayout->addWidget(back);
    layout->addWidget(outer);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, contentWidget);
    m_buttonBox->setCenterButtons(true);
    m_buttonBox->setProperty("Type", QStringLiteral("ButtonBox"));
    m_buttonBox->button(QDialogButtonBox::Close)->setText(tr("Close"));
    layout->addWidget(m_buttonBox);

    setTitle(tr("License Agreement"));
    loadLicenseText();
    setSizeGripEnabled(true);
    // Close has the reject role, so its click arrives as rejected.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
}

void LicenseAgreementDialog::retranslate()
{
    setTitle(tr("License Agreement"));
    m_buttonBox->button(QDialogButtonBox::Close)->setText(tr("Close"));
    loadLicenseText();
}

void LicenseAgreementDialog::loadLicenseText()
{
    // The language code is a folder name in the resources: "de" would give
    // ":/licenses/de/quorvane_license.html".
    QFile file(QStringLiteral(":/licenses/%1/quorvane_license.html").arg(krv::widgets::currentLanguageCode()));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "found no file";
        // No other language is tried; the browser keeps the document it had.
        return;
    }
    // Earlier documents stay children of the dialog until it goes.
    auto* document = new QTextDocument(this);
    // The bytes are decoded as UTF-8 here, so a character set named inside the HTML has no effect.
    document->setHtml(QString::fromUtf8(file.readAll()));
    m_browser->setDocument(document);
}

#include "moc_LicenseAgreementDialog.cpp"
