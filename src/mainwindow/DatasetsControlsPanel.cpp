/*
 * Builds a small panel with a head row of title and buttons above one line describing the current
 * dataset. The New and Import clicks are passed on as signals, and the panel itself creates or
 * loads nothing. The dataset pointer is kept, not owned, and the description is made from it again
 * on each dataset or language change.
 */
#include "mainwindow/DatasetsControlsPanel.h"

#include "dataset/ImageDataset.h"
#include "dataset/TypeID.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

DatasetsControlsPanel::DatasetsControlsPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("datasetsTitleLabel"));
    head->addWidget(m_title);
    head->addStretch(1);
    m_newButton = new QToolButton(this);
    m_newButton->setObjectName(QStringLiteral("datasetsNewButton"));
    m_importButton = new QToolButton(this);
    m_importButton->setObjectName(QStringLiteral("datasetsImportButton"));
    head->addWidget(m_newButton);
    head->addWidget(m_importButton);
    m_openClose = new QToolButton(this);
    m_openClose->setObjectName(QStringLiteral("datasetsControlsOpenCloseButton"));
    head->addWidget(m_openClose);
    layout->addLayout(head);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("datasetsDescriptionLabel"));
    layout->addWidget(m_description);
    // Signal to signal: whoever listens to the panel does the work. The open/close button gets no
    // connection here, as its action comes from outside.
    connect(m_newButton, &QToolButton::clicked, this, &DatasetsControlsPanel::requestNewDataset);
    connect(m_importButton, &QToolButton::clicked, this, &DatasetsControlsPanel::requestImportDataset);
    // Comes last because it sets texts on the labels and buttons made above.
    retranslate();
}

void DatasetsControlsPanel::setModule(kernel::MedicalCaseRecord* caseRecord)
{
    m_caseRecord = caseRecord;
    // Without a case the shown dataset is dropped too. A new case leaves the description as it is
    // until updateDataset() is called.
    if (!caseRecord)
        updateDataset(nullptr);
}

void DatasetsControlsPanel::updateDataset(const vorl::ImageDataset* dataset)
{
    // The pointer is read again at the next retranslate(), so the dataset must live until another
    // one, or null, is set here.
    m_dataset = dataset;
    m_description->setText(datasetText());
}

QString DatasetsControlsPanel::datasetText() const
{
    if (!m_dataset)
        return tr("No dataset");
    // The three sizes come first and the element type's name last, so sizes of 512, 512 and 120
    // begin the text with "512 x 512 x 120".
    const std::size_t* d = m_dataset->dimensions();
    return tr("%1 x %2 x %3, %4")
        .arg(d[0])
        .arg(d[1])
        .arg(d[2])
        .arg(QString::fromLatin1(vorl::typeIdName(m_dataset->type_id())));
}

void DatasetsControlsPanel::retranslate()
{
    m_title->setText(tr("Datasets"));
    m_newButton->setText(tr("New"));
    m_newButton->setToolTip(tr("Create a new empty dataset"));
    m_importButton->setText(tr("Import"));
    m_importButton->setToolTip(tr("Open an image volume"));
    m_description->setText(datasetText());
}

void DatasetsControlsPanel::expandControls(bool expanded)
{
    m_expanded = expanded;
    // Only the description folds away; the head row stays, so the panel can be opened again.
    m_description->setVisible(expanded);
}

void DatasetsControlsPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The head row is the part above the description.
    if (event->button() == Qt::LeftButton && event->pos().y() < m_description->geometry().top()) {
        emit requestExclusiveVisibility();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
