/*
 * Shows compiled-in HTML pages in a text browser set inside nested frames, with a Close button
 * below. The constructor builds the widgets, lets retranslate set the texts and the language's
 * search folders, and only then loads the start page by its relative name. A language change runs
 * retranslate again, which reads the current page anew from the other folders, and the end of the
 * dialog triggers reset.
 */
#include "widgets/AcknowledgementDialog.h"

#include "widgets/ApplicationContext.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// The parent owns the frame, so callers need not delete it.
QFrame* raisedPanel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}
}  // namespace

AcknowledgementDialog::AcknowledgementDialog(QWidget* parent) : KRV_Dialog(parent)
{
    resize(640, 480);
    setMinimumSize(640, 480);
    auto* layout = new QVBoxLayout(contentWidget);
    layout->setSpacing(5);
    layout->setContentsMargins(7, 6, 7, 5);

    QFrame* outer = raisedPanel(contentWidget);
    outer->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    QFrame* back = raisedPanel(outer);
    back->setProperty("Type", QStringLiteral("TextBrowserBack"));
    auto* backLayout = new QHBoxLayout(back);
    backLayout->setContentsMargins(2, 2, 2, 0);
    QFrame* inner = raisedPanel(back);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(inner);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_browser->setSearchPaths({QStringLiteral(":/")});
    m_browser->setOpenExternalLinks(true);
    m_browser->setProperty("TextType", QStringLiteral("Black"));
    innerLayout->addWidget(m_browser);
    backLayout->addWidget(inner);
    outerLayout->addWidget(back);
    layout->addWidget(outer);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, contentWidget);
    m_buttonBox->setCenterButtons(true);
    m_buttonBox->setProperty("Type", QStringLiteral("ButtonBox"));
    layout->addWidget(m_buttonBox);

    setTitle(tr("Acknowledgements"));
    // Needs the browser and the button box, so it runs after both are made. It must also come
    // before setSource below, which finds overview.html through the folders set here; as the
    // source is still empty, it skips its reload.
    retranslate();
    setSizeGripEnabled(true);
    m_browser->setSource(QUrl(QStringLiteral("overview.html")));
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    // The signal finished comes however the dialog ends, by the button or the Escape key, so reset
    // hangs on it and not on the button.
    connect(this, &QDialog::finished, this, &AcknowledgementDialog::reset);
}

void AcknowledgementDialog::retranslate()
{
    setTitle(tr("Acknowledgements"));
    m_buttonBox->button(QDialogButtonBox::Close)->setText(tr("Close"));
    const QString language = krv::widgets::currentLanguageCode();
    m_browser->setSearchPaths({QStringLiteral(":/licenses/%1").arg(language), QStringLiteral(":/licenses/en")});
    // The same relative source, looked up again in the new folders.
    if (!m_browser->source().isEmpty()) {
        m_browser->setSource(m_browser->source());
        // The address has not changed, so setSource alone would keep the old text; reload forces
        // the page to be read again.
        m_browser->reload();
    }
}

void AcknowledgementDialog::reset()
{
    // Going home adds a history entry itself, so the history is cleared afterwards.
    m_browser->home();
    m_browser->clearHistory();
}

#include "moc_AcknowledgementDialog.cpp"
