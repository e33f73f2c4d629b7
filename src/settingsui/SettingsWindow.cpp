/*
 * Builds the dialog, moves settings between its pages and the store, and links the pages with the
 * host and the PACS module. The page list, the stack and m_pages share one order, so a row number
 * means the same page in all three. Page signals go either straight to another page or out through
 * a signal of the window, to which the constructor or run attaches the receiver. Applying saves
 * the pages, flushes the store, then retranslates and reloads; cancelling only reloads. The
 * widgets must exist before the pages, and the pages before they are connected and loaded.
 */
#include "settingsui/SettingsWindow.h"

#include "settingsui/ApplicationSettingsForm.h"
#include "settingsui/ControlsSettingsForm.h"
#include "settingsui/DisplaySettingsForm.h"
#include "settingsui/ImportExportForm.h"
#include "settingsui/PACSSettingsForm.h"
#include "settingsui/ProxySettingsForm.h"
#include "settingsui/SettingsHost.h"
#include "app/services/MessageBoxPresenter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace krv::settings {

SettingsWindow::PageListModel::PageListModel(QObject* parent) : QAbstractListModel(parent)
{
    m_bold.setWeight(75);
}

// The reset makes the view drop its current row, so a row has to be chosen again afterwards.
void SettingsWindow::PageListModel::setPages(std::vector<SettingsFormBase*> pages)
{
    beginResetModel();
    m_pages = std::move(pages);
    endResetModel();
}

// A flat list: a valid parent is one of the rows, and rows have no children.
int SettingsWindow::PageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant SettingsWindow::PageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_pages.size()))
        return QVariant();
    // The title is asked of the page at each call and not stored, so a language change needs no
    // update of the model.
    if (role == Qt::DisplayRole)
        return m_pages[std::size_t(index.row())]->title();
    if (role == Qt::FontRole)
        return m_bold;
    return QVariant();
}

// The host is kept by reference in a connection and handed to pages, so it must outlive the
// window. Loading comes last, when signals that pages emit while taking their values already reach
// their receivers.
SettingsWindow::SettingsWindow(SettingsHost& host, QWidget* parent) : KRV_Dialog(parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setupUi();
    // There are no pages yet, so this sets only the window's own title.
    retranslate();
    createPages(host);
    setCurrentRow(0);
    connectPages();
    // The host stands for the main window, which hands the interval to its backups.
    connect(this, &SettingsWindow::backupIntervalChanged, this,
            [&host](int minutes) { host.updateBackupInterval(minutes); });
    restoreAllPages();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::setupUi()
{
    resize(860, 700);
    setMinimumSize(860, 700);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setStyleSheet(QString());
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(contentWidget);
    QMargins margins = layout->contentsMargins();
    margins.setBottom(5);
    layout->setContentsMargins(margins);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    layout->addLayout(row, 1);

    auto* listFrame = new QFrame;
    listFrame->setFrameShape(QFrame::StyledPanel);
    listFrame->setFrameShadow(QFrame::Raised);
    auto* listBox = new QVBoxLayout(listFrame);
    listBox->setContentsMargins(0, 0, 1, 0);
    m_pageList = new QListView;
    m_pageList->setObjectName(QStringLiteral("pageList"));
    m_pageList->setMinimumWidth(170);
    m_pageList->setMaximumWidth(170);
    m_pageList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pageList->setDropIndicatorShown(false);
    m_pageList->setAlternatingRowColors(false);
    m_pageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pageList->setProperty("Type", QStringLiteral("Settings"));
    m_model = new PageListModel(this);
    // setModel gives the view a new selection model. createPages connects to that one, so the
    // model has to be set before.
    m_pageList->setModel(m_model);
    listBox->addWidget(m_pageList);
    row->addWidget(listFrame);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFrameShadow(QFrame::Plain);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The contents follow the width of the viewport, and with no horizontal bar the pages have to
    // fit into it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 667, 655);
    // Built on contents, the layout has it as parentWidget, which showPage resizes.
    m_stack = new QStackedLayout(contents);
    m_stack->setSpacing(0);
    m_stack->setContentsMargins(1, 0, 0, 0);
    scroll->setWidget(contents);
    row->addWidget(scroll, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel,
                                     Qt::Horizontal);
    m_buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    layout->addWidget(m_buttons);
    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &SettingsWindow::accept);
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &SettingsWindow::applySettings);
    connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &SettingsWindow::reject);
}

void SettingsWindow::createPages(SettingsHost& host)
{
    // This order fixes the row numbers: 0 is the application page, 4 the PACS page. The window is
    // only the first parent; adding a page to the stack moves it into the scroll area's contents.
    std::vector<SettingsFormBase*> pages = {new ApplicationSettingsForm(host, this),
                                            new DisplaySettingsForm(host, this),
                                            new ControlsSettingsForm(this),
                                            new ImportExportForm(this),
                                            new PACSSettingsForm(this),
                                            new ProxySettingsForm(this)};
    for (SettingsFormBase* page : pages) {
        page->setupConnections();
        m_stack->addWidget(page);
    }
    // Copied before the vector is moved into the model on the next step; the two must hold the
    // same pages in the same order.
    m_pages = pages;
    m_model->setPages(std::move(pages));
    connect(m_pageList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    showPage(current.row());
            });
}

// The row must be 0 to 5. The list signals only a change of row, so showPage is also called
// directly and the page is set up even if the row was current already.
void SettingsWindow::setCurrentRow(int row)
{
    m_pageList->setCurrentIndex(m_model->index(row, 0));
    showPage(row);
}

void SettingsWindow::showPage(int row)
{
    // Only the page shown counts for the scroll area's size, so a short
    // page gets no scroll bar from a tall one.
    for (int i = 0; i < int(m_pages.size()); ++i)
        m_pages[std::size_t(i)]->setSizePolicy(i == row ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                                                        : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    // The stack's size hint is the largest among its pages, with ignored ones counting as nothing.
    // With hints 400 and 900 high, showing the first gives 400, and adjustSize then shrinks the
    // contents to fit.
    m_stack->setCurrentIndex(row);
    m_stack->parentWidget()->adjustSize();
}

// Needs the pages in place, since findPage returns null for a page that is not in m_pages.
void SettingsWindow::connectPages()
{
    auto* application = findPage<ApplicationSettingsForm>();
    auto* display = findPage<DisplaySettingsForm>();
    auto* pacs = findPage<PACSSettingsForm>();
    connect(application, &ApplicationSettingsForm::styleSelectionChanged, display,
            &DisplaySettingsForm::set3DBackgroundForStyle);
    connect(application, &ApplicationSettingsForm::styleChanged, this, &SettingsWindow::stylesheetChanged);
    connect(application, &ApplicationSettingsForm::computationThreadsChanged, display,
            &DisplaySettingsForm::updateComputationThreads);
    connect(application, &ApplicationSettingsForm::backupIntervalChanged, this,
            &SettingsWindow::backupIntervalChanged);
    // Direct, so the page's slot runs in the emitting call and has finished with this signal
    // before the emitter goes on.
    connect(this, &SettingsWindow::closePleaseBePatient, pacs, &PACSSettingsForm::closePleaseBePatient,
            Qt::DirectConnection);
    // A test goes out from the page through cEchoRequested to the module that run attached, and
    // its result comes back through cEchoTested to finalizeTest.
    connect(pacs, &PACSSettingsForm::cEchoRequested, this, &SettingsWindow::cEchoRequested);
    connect(this, &SettingsWindow::cEchoTested, pacs, &PACSSettingsForm::finalizeTest);
    connect(pacs, &PACSSettingsForm::readConfigurationChanged, this, &SettingsWindow::pacsReadConfigurationChanged);
    connect(pacs, &PACSSettingsForm::setupChanged, this, &SettingsWindow::pacsSetupChanged);
}

PacsEchoParameters SettingsWindow::pacsEchoParameters() const
{
    auto* pacs = findPage<PACSSettingsForm>();
    return pacs ? pacs->echoParameters() : PacsEchoParameters();
}

// The window closes even when the store could not be written; applySettings has reported that by
// then.
void SettingsWindow::accept()
{
    applySettings();
    KRV_Dialog::accept();
}

// Reloading undoes edits only back to the last Apply. A row changed from 10 to 20, applied, then
// set to 30 returns to 20.
void SettingsWindow::reject()
{
    restoreAllPages();
    KRV_Dialog::reject();
}

void SettingsWindow::applySettings()
{
    QSettings settings;
    for (SettingsFormBase* page : m_pages)
        page->save();
    // The pages write through QSettings objects of their own, but those for the same store share
    // their data within the process. This sync therefore writes their values too, and the status
    // must be read after it.
    settings.sync();
    // The pages have taken their values over already; only the file says
    // whether the program still has them at its next start.
    const bool written = settings.status() != QSettings::AccessError;
    retranslate();
    // Loading again shows what the store now yields, for instance a number clamped by its
    // descriptor's reader.
    restoreAllPages();
    if (!written) {
        krv::MessageBoxRequest request;
        request.title = QCoreApplication::translate("krv::settings::SettingsWindow", "Settings Not Saved");
        request.text = QCoreApplication::translate("krv::settings::SettingsWindow",
                                                   "The settings could not be written to \"%1\". They apply until "
                                                   "the program ends; at its next start it has the previous settings.")
                           .arg(QDir::toNativeSeparators(settings.fileName()));
        request.iconType = QStringLiteral("Warning");
        request.parent = this;
        krv::MessageBoxPresenter::show(request);
    }
}

void SettingsWindow::restoreAllPages()
{
    for (SettingsFormBase* page : m_pages)
        page->restoreSettings();
}

void SettingsWindow::retranslate()
{
    const QString text = QCoreApplication::translate("krv::settings::SettingsWindow", "Settings");
    setTitle(text);
    setWindowTitle(text);
    for (SettingsFormBase* page : m_pages)
        page->retranslateUi();
    // The list asks the titles anew when it repaints.
    if (m_pageList)
        m_pageList->viewport()->update();
}

// Without a PACS module the page is still there, but its requests reach no one. The window lives
// on the stack, so its connections to the module and the host end with this call.
int SettingsWindow::run(SettingsHost& host, PacsModuleLink* pacs, QWidget* parent)
{
    SettingsWindow window(host, parent);
    if (pacs) {
        connect(pacs, &PacsModuleLink::closePleaseBePatient, &window, &SettingsWindow::closePleaseBePatient);
        connect(&window, &SettingsWindow::pacsSetupChanged, pacs, &PacsModuleLink::updateFromSettings);
        connect(&window, &SettingsWindow::pacsReadConfigurationChanged, pacs,
                &PacsModuleLink::readConfigurationChanged);
        // The parameters are read when the request arrives, not when connecting. The captured
        // window reference stays valid because the connection goes when its sender, the window, is
        // destroyed.
        connect(&window, &SettingsWindow::cEchoRequested, pacs,
                [pacs, &window] { pacs->testCEcho(window.pacsEchoParameters()); });
        connect(pacs, &PacsModuleLink::cEchoTested, &window, &SettingsWindow::cEchoTested);
    }
    const int result = window.exec();
    // Needed after Cancel as well, since an earlier Apply may have stored new controls.
    host.updateControlsFromSettings();
    return result;
}

}  // namespace krv::settings
