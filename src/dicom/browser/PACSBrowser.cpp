/*
 * Lets the user search a DICOM archive, lists the patients and series found, and fetches chosen
 * series with a preview. A search goes from the form's fields through a query build to a query
 * run, whose signals come back as list refreshes and a closing call that unlocks the form. A
 * retrieval is split into moves, run in the background by the scanner link, and a finish step that
 * touches the widgets again; background code reaches the GUI through toGui. Searches and
 * retrievals share the busy flag, so one excludes the other, and abortRequested, which both clear
 * when starting. The form must be built before texts, views and connections are set up.
 */
#include "dicom/browser/PACSBrowser.h"

#include <QCheckBox>

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QFrame>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/services/FunctionTrace.h"
#include "dicom/browser/BrowserFormParts.h"
#include "dicom/browser/DcmPACSScannerLink.h"
#include "dicom/browser/PacsQueryRun.h"
#include "dicom/net/DcmPACSScanner.h"
#include "app/services/MessageBoxPresenter.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/QTreeViewWithMouseSignals.h"

namespace {

using namespace krv::browserform;

// The minimum width only widens a box: its text is never cut.
class FormCheckBox : public QCheckBox {
public:
    FormCheckBox(QWidget* parent, int minWidth) : QCheckBox(parent), minWidth(minWidth) {}
    // Takes the larger of the style's hint and minWidth: with minWidth 120, a label needing 85
    // gives 120 and one needing 140 gives 140. Qt layouts let an explicit minimum width replace
    // this hint, so setMinimumWidth(120) could squeeze the longer label; that is why the width
    // goes through the hint.
    QSize minimumSizeHint() const override
    {
        const QSize hint = QCheckBox::minimumSizeHint();
        return {std::max(hint.width(), minWidth), hint.height()};
    }

private:
    int minWidth;
};

// Width and height limits take different paths: minWidth acts through the hint above, minHeight as
// an ordinary widget minimum. Zero for either leaves the size to the style.
QCheckBox* checkBox(const QString& name, QWidget* parent, int minWidth, int minHeight)
{
    auto* c = new FormCheckBox(parent, minWidth);
    c->setObjectName(name);
    c->setMinimumHeight(minHeight);
    return c;
}

// Starts disabled to match the unticked study date box; buildForm connects that box's toggled
// signal, which enables the field later.
QDateEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setEnabled(false);
    return d;
}

// Moves the archive called done of which nothing, or not all, arrived here:
// the user hears it, since the rows alone would just stay as they were.
void tellUndelivered(const krv::DcmPACSScanner& scanner, QWidget* parent)
{
    // An empty text means there is nothing to report, so no box appears after an ordinary
    // retrieval.
    const krv::PacsNotice notice = scanner.undeliveredNotice();
    if (notice.text.isEmpty())
        return;
    krv::MessageBoxRequest request = notice.request();
    request.parent = parent;
    krv::MessageBoxPresenter::show(request);
}

}  // namespace

// The link keeps working on the raw scanner pointer it gets here, so the scanner must exist first
// and stay alive as long as the link is used. In the body, buildForm comes first because the later
// calls use the widgets it creates, and retranslate fills the quick date list before its change
// signal is connected.
PACSBrowser::PACSBrowser(PACSNetworkModule* network, QWidget* parent)
    : PACSBrowserBase(network, parent),
      queryScanner(std::make_unique<krv::DcmPACSScanner>(network)),
      link(std::make_unique<krv::DcmPACSScannerLink>(queryScanner.get())),
      queryRun(new krv::PacsQueryRun(this))
{
    buildForm();
    retranslate();
    setupBrowser(queryScanner.get(), treeViewPatient, treeViewSeries);
    setupPreview(graphicsViewPreview, textBrowserInfo, treeViewSeries);
    showProfileName();
    dateEditUntil->setDate(QDate::currentDate());
    // The default study range is yesterday to today. It counts for a search only once the study
    // date box is ticked.
    dateEditFrom->setDate(QDate::currentDate().addDays(-1));

    connect(pushButtonScan, &QPushButton::clicked, this, &PACSBrowser::queryPACS);
    // The clicked signal carries the checked state, which is false for a button that is not
    // checkable. Such a click therefore retrieves without the import behaviour that a double click
    // on a series asks for.
    connect(pushButtonSeriesRetrieve, &QPushButton::clicked, this,
            [this](bool checked) { retrieveSelectedSeries(checked); });
    connect(pushButtonPatientRetrieve, &QPushButton::clicked, this, &PACSBrowser::retrieveSelectedPatient);
    connect(checkBoxModality, &QCheckBox::stateChanged, this, &PACSBrowser::handleCheckboxEnabled);
    connect(comboBoxQuickDate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PACSBrowser::handleQuickDateSelection);

    // The query's progress is passed on through the same base signals that retrievals emit, so a
    // listener needs one set of connections for both.
    connect(queryRun, &krv::PacsQueryRun::processStarted, this, &PACSBrowserBase::processStarted);
    connect(queryRun, &krv::PacsQueryRun::processFinished, this, &PACSBrowserBase::processFinished);
    connect(queryRun, &krv::PacsQueryRun::progressChanged, this, &PACSBrowserBase::progressChanged);
    connect(queryRun, &krv::PacsQueryRun::newProgressTextAvailable, this, &PACSBrowserBase::newProgressTextAvailable);
    connect(queryRun, &krv::PacsQueryRun::processCancelable, this, &PACSBrowserBase::processCancelable);
    connect(queryRun, &krv::PacsQueryRun::patientsUpdated, this, [this]() { updatePatients(); });
    // An empty notice hides the label again, so the same signal both shows and clears it.
    connect(queryRun, &krv::PacsQueryRun::resultsCut, this, [this](const QString& notice) {
        labelQueryNotice->setText(notice);
        labelQueryNotice->setVisible(!notice.isEmpty());
    });
    connect(queryRun, &krv::PacsQueryRun::searchEnded, this, &PACSBrowser::searchEnded);
}

// Everything that may still call back is stopped here, while the scanner, the link and the widgets
// exist: members are destroyed after this body has run. The flag is raised first because the
// retrieval loops poll it between series.
PACSBrowser::~PACSBrowser()
{
    // The run uses this browser, its scanner and its link.
    abortRequested = true;
    queryRun->abort();
    link->abandonRun();
    disconnectPreview();
    disconnectViews();
}

// Creates the widgets in display order: query form, notice line, then the splitters with patient
// list, series list and preview. Texts are left to retranslate, which finds some labels by object
// name. The enabling connections come last, so the starting states set on the way have to agree
// with the tick boxes by hand.
void PACSBrowser::buildForm()
{
    const FormTop top = buildFormTop(QStringLiteral("PACSBrowser"));
    QWidget* widget = top.widget;
    QVBoxLayout* stack = top.stack;

    QFrame* frameQuery = styledFrame(QStringLiteral("frameQuery"), widget);
    auto* grid = new QGridLayout(frameQuery);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    // Four rows: kept close, so the lists below keep their height.
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    checkBoxPatientName = checkBox(QStringLiteral("checkBoxPatientName"), frameQuery, 120, 23);
    // Ticked before the toggled signal is connected, so nothing reacts. The name field is enabled
    // by default and already agrees; the fields of the unticked boxes are disabled explicitly.
    checkBoxPatientName->setChecked(true);
    QFrame* framePatientName = styledFrame(QStringLiteral("framePatientName"), frameQuery);
    framePatientName->setFrameShape(QFrame::NoFrame);
    auto* nameRow = new QHBoxLayout(framePatientName);
    nameRow->setContentsMargins(0, 0, 0, 0);
    lineEditName = new QLineEdit(framePatientName);
    lineEditName->setObjectName(QStringLiteral("lineEditName"));
    lineEditName->setMinimumWidth(250);
    lineEditName->setMaximumWidth(400);
    nameRow->addWidget(lineEditName);
    checkBoxDoB = checkBox(QStringLiteral("checkBoxDoB"), frameQuery, 120, 23);
    lineEditDoB = new QLineEdit(frameQuery);
    lineEditDoB->setObjectName(QStringLiteral("lineEditDoB"));
    lineEditDoB->setMinimumWidth(120);
    lineEditDoB->setMaximumWidth(330);
    lineEditDoB->setEnabled(false);
    checkBoxPatientID = checkBox(QStringLiteral("checkBoxPatientID"), frameQuery, 90, 0);
    lineEditID = new QLineEdit(frameQuery);
    lineEditID->setObjectName(QStringLiteral("lineEditID"));
    lineEditID->setMinimumWidth(100);
    lineEditID->setEnabled(false);
    pushButtonScan = button(QStringLiteral("pushButtonScan"), QString(), frameQuery);
    // Two groups a row, each a tick box and its fields: one row of all of
    // them would need far more than the dialog's width.
    grid->addWidget(checkBoxPatientName, 0, 0);
    grid->addWidget(framePatientName, 0, 1);
    grid->addWidget(checkBoxPatientID, 0, 2);
    grid->addWidget(lineEditID, 0, 3);
    grid->addWidget(pushButtonScan, 0, 4);
    grid->addWidget(checkBoxDoB, 1, 0);
    grid->addWidget(lineEditDoB, 1, 1);

    checkBoxDate = checkBox(QStringLiteral("checkBoxDate"), frameQuery, 120, 23);
    QFrame* frame5 = styledFrame(QStringLiteral("frame_5"), frameQuery);
    frame5->setFrameShape(QFrame::NoFrame);
    auto* frame5Row = new QHBoxLayout(frame5);
    frame5Row->setContentsMargins(0, 0, 0, 0);
    auto* horizontalFrame = new QFrame(frame5);
    horizontalFrame->setObjectName(QStringLiteral("horizontalFrame"));
    // Containers take the width their fields need; a fixed minimum below
    // that would let the fields overlap.
    frame5Row->addWidget(horizontalFrame);
    auto* dateRow = new QHBoxLayout(horizontalFrame);
    dateRow->setContentsMargins(0, 0, 0, 0);
    auto* label3 = new QLabel(horizontalFrame);
    // This label and label_5 are not kept in members. Their object names are the only way
    // retranslate finds them, so renaming one here alone would leave it without text.
    label3->setObjectName(QStringLiteral("label_3"));
    dateEditFrom = dateEdit(QStringLiteral("dateEditFrom"), horizontalFrame);
    auto* label5 = new QLabel(horizontalFrame);
    label5->setObjectName(QStringLiteral("label_5"));
    label5->setAlignment(Qt::AlignCenter);
    label5->setMinimumWidth(25);
    dateEditUntil = dateEdit(QStringLiteral("dateEditUntil"), horizontalFrame);
    dateRow->addWidget(label3);
    dateRow->addWidget(dateEditFrom);
    dateRow->addWidget(label5);
    dateRow->addWidget(dateEditUntil);
    frame5Row->addStretch(1);
    comboBoxQuickDate = new QComboBox(frameQuery);
    comboBoxQuickDate->setObjectName(QStringLiteral("comboBoxQuickDate"));
    comboBoxQuickDate->setMinimumWidth(150);
    comboBoxQuickDate->setEnabled(false);
    checkBoxModality = checkBox(QStringLiteral("checkBoxModality"), frameQuery, 90, 23);
    frameModality = new QFrame(frameQuery);
    frameModality->setObjectName(QStringLiteral("frameModality"));
    frameModality->setProperty("Type", QStringLiteral("DICOM"));
    // Disabling the frame disables the six boxes inside it, since Qt passes the state down to
    // child widgets. Their ticks are kept, and handleCheckboxEnabled needs to switch just the
    // frame.
    frameModality->setEnabled(false);
    auto* modalityRow = new QHBoxLayout(frameModality);
    modalityRow->setContentsMargins(0, 0, 0, 0);
    // The position in this array is the identity of a box: retranslate labels by the same index,
    // and searchForm copies the ticks by it. Reordering one list without the others would search
    // for a different modality than the label says.
    const char* const boxNames[6] = {"checkBoxCR", "checkBoxCT", "checkBoxMR", "checkBoxPET", "checkBoxUS", "checkBoxXA"};
    for (int i = 0; i < 6; ++i) {
        modalityBoxes[i] = checkBox(QString::fromLatin1(boxNames[i]), frameModality, 0, 0);
        modalityRow->addWidget(modalityBoxes[i]);
    }
    modalityRow->addStretch(1);
    checkBoxOnlyWholeWords = checkBox(QStringLiteral("checkBoxOnlyWholeWords"), frameQuery, 0, 0);
    grid->addWidget(checkBoxOnlyWholeWords, 1, 2, 1, 2);
    grid->addWidget(checkBoxDate, 2, 0);
    grid->addWidget(frame5, 2, 1);
    grid->addWidget(comboBoxQuickDate, 2, 2, 1, 2);
    grid->addWidget(checkBoxModality, 3, 0);
    // Spans one row and columns 1 to 3, so the six boxes get the room that two field groups take
    // in the rows above.
    grid->addWidget(frameModality, 3, 1, 1, 3);
    // The fields' column takes the room left; the others keep their size.
    grid->setColumnStretch(1, 1);
    stack->addWidget(frameQuery);
    labelQueryNotice = new QLabel(widget);
    labelQueryNotice->setObjectName(QStringLiteral("labelQueryNotice"));
    labelQueryNotice->setWordWrap(true);
    labelQueryNotice->setContentsMargins(6, 2, 6, 2);
    // Hidden until a query run reports a notice through resultsCut; queryPACS hides it again
    // before the next search.
    labelQueryNotice->setVisible(false);
    stack->addWidget(labelQueryNotice);

    buildSplitters(top)->setProperty("Type", QStringLiteral("DICOM"));
    // The returned pair follows the order of the names passed in: first is the retrieve button,
    // second the export button. The series list below works the same way.
    const ListPart patients = buildPatientList(QStringLiteral("pushButtonPatientRetrieve"),
                                               QStringLiteral("pushButtonPatientExport"));
    pushButtonPatientRetrieve = patients.first;
    pushButtonPatientExport = patients.second;
    const ListPart series = buildSeriesList(QStringLiteral("pushButtonSeriesRetrieve"),
                                            QStringLiteral("pushButtonSeriesExport"));
    pushButtonSeriesRetrieve = series.first;
    pushButtonSeriesExport = series.second;
    buildPreview();

    // The form's own connections: each tick box enables its fields.
    connect(checkBoxPatientName, &QCheckBox::toggled, lineEditName, &QWidget::setEnabled);
    connect(checkBoxPatientID, &QCheckBox::toggled, lineEditID, &QWidget::setEnabled);
    connect(checkBoxDoB, &QCheckBox::toggled, lineEditDoB, &QWidget::setEnabled);
    // One tick box drives three fields here, the two dates and the quick choice, so they can't get
    // out of step.
    for (QWidget* w : std::initializer_list<QWidget*>{dateEditFrom, dateEditUntil, comboBoxQuickDate})
        connect(checkBoxDate, &QCheckBox::toggled, w, &QWidget::setEnabled);
}

// May be called again at any time after buildForm, for instance on a change of language: texts are
// overwritten in place and the quick date list is emptied and refilled.
void PACSBrowser::retranslate()
{
    PACSBrowserBase::retranslate();
    if (QLabel* label = findChild<QLabel*>(QStringLiteral("label")))
        label->setText(tr("PACS Profile:"));
    checkBoxPatientName->setText(tr("Patient Name:"));
    checkBoxDoB->setText(tr("Date of Birth:"));
    pushButtonScan->setText(tr("Browse"));
    checkBoxOnlyWholeWords->setText(tr("Search Only Whole Words"));
    if (QLabel* l = findChild<QLabel*>(QStringLiteral("label_3")))
        l->setText(tr("between"));
    if (QLabel* l = findChild<QLabel*>(QStringLiteral("label_5")))
        l->setText(tr("and"));
    // The format is translatable because the usual order of day and month differs between
    // languages. It affects the display alone: searchForm reads the fields as dates, not as text.
    dateEditFrom->setDisplayFormat(tr("dd.MM.yyyy"));
    dateEditUntil->setDisplayFormat(tr("dd.MM.yyyy"));
    checkBoxDate->setText(tr("Study Date:"));
    checkBoxPatientID->setText(tr("Patient ID:"));
    checkBoxModality->setText(tr("Modality:"));
    const char* const modalityTexts[6] = {"CR", "CT", "MR", "PET", "US", "XA"};
    for (int i = 0; i < 6; ++i)
        modalityBoxes[i]->setText(QString::fromLatin1(modalityTexts[i]));
    labelNoOfPatients->setToolTip(tr("Number of Patients"));
    pushButtonPatientRetrieve->setText(tr("Retrieve"));
    pushButtonPatientExport->setText(tr("Export (Retrieved Series)"));
    labelNoOfSeries->setToolTip(tr("Number of Series"));
    pushButtonSeriesRetrieve->setText(tr("Retrieve"));
    pushButtonSeriesExport->setText(tr("Export"));

    // Clearing and refilling the list changes its current index several times. Without the blocker
    // a later call would send each change to handleQuickDateSelection as if the user had made a
    // choice. It holds until the function returns.
    const QSignalBlocker blocker(comboBoxQuickDate);
    comboBoxQuickDate->clear();
    // The choice travels as item data, so the handler depends neither on the translated text nor
    // on the position in the list.
    comboBoxQuickDate->addItem(QIcon(), tr("Quick Date Selection"), QVariant::fromValue(QuickDateNone));
    comboBoxQuickDate->addItem(QIcon(), tr("Last Week"), QVariant::fromValue(QuickDateLastWeek));
    comboBoxQuickDate->addItem(QIcon(), tr("Last Month"), QVariant::fromValue(QuickDateLastMonth));
    comboBoxQuickDate->addItem(QIcon(), tr("Last Year"), QVariant::fromValue(QuickDateLastYear));
    comboBoxQuickDate->setCurrentIndex(0);
}

// The keys are matched by position: first and total size of the horizontal splitter, then the same
// two for the vertical one.
PACSBrowserBase::SplitterKeys PACSBrowser::splitterSettingsKeys() const
{
    return {QStringLiteral("patientmanagement/pacs_horizontal_firstsplitsize"),
            QStringLiteral("patientmanagement/pacs_horizontal_total_splitsize"),
            QStringLiteral("patientmanagement/pacs_vertical_firstsplitsize"),
            QStringLiteral("patientmanagement/pacs_vertical_total_splitsize")};
}


void PACSBrowser::focusPatientName()
{
    lineEditName->setFocus(Qt::OtherFocusReason);
    refreshNeeded = false;
}

void PACSBrowser::handleCheckboxEnabled() { frameModality->setEnabled(checkBoxModality->isChecked()); }

// Turns the chosen entry into a start date and sets the range from there to today. An entry that
// yields no valid start date, such as the prompt, leaves both dates as the user set them.
void PACSBrowser::handleQuickDateSelection(int index)
{
    // An index of -1, which a combo box reports when nothing is current, gives an invalid variant
    // here; it fails the conversion test and ends as 0 through toInt.
    const QVariant data = comboBoxQuickDate->itemData(index);
    int value = 0;
    if (data.canConvert<QuickDate>())
        value = int(data.value<QuickDate>());
    else
        value = data.toInt();
    const QDate today = QDate::currentDate();
    const QDate from = krv::pacsQuickDateFrom(value, today);
    if (!from.isValid())
        return;
    dateEditFrom->setDate(from);
    dateEditUntil->setDate(today);
    // The prompt stays shown, so the same choice works again.
    const QSignalBlocker blocker(comboBoxQuickDate);
    // Going back to the prompt is itself an index change. Unblocked, it would enter this slot a
    // second time from within itself.
    comboBoxQuickDate->setCurrentIndex(0);
}

// Takes a snapshot of the form. Values are copied even when their tick box is off; the use flags
// tell which of them count, so a reader must test the flag before the value. The birth date is
// passed on as typed, and the query build is where an invalid search is reported.
krv::PacsSearchForm PACSBrowser::searchForm() const
{
    krv::PacsSearchForm form;
    form.useName = checkBoxPatientName->isChecked();
    form.name = lineEditName->text();
    form.onlyWholeWords = checkBoxOnlyWholeWords->isChecked();
    form.useBirthDate = checkBoxDoB->isChecked();
    form.birthDate = lineEditDoB->text();
    form.usePatientId = checkBoxPatientID->isChecked();
    form.patientId = lineEditID->text();
    form.useStudyDate = checkBoxDate->isChecked();
    form.studyFrom = dateEditFrom->date();
    form.studyUntil = dateEditUntil->date();
    form.useModality = checkBoxModality->isChecked();
    for (int i = 0; i < 6; ++i)
        form.modalityBoxes[i] = modalityBoxes[i]->isChecked();
    return form;
}

// Runs in three steps: lock the form and empty the lists, build the query from the form, start the
// run. After a successful start, busy and the scan button stay locked until searchEnded; each way
// out before that must release both itself, or the browser could never search again.
void PACSBrowser::queryPACS()
{
    FunctionTrace trace("void __cdecl PACSBrowser::queryPACS(void)");
    // A click that arrives while a query or retrieval waits for the network
    // starts nothing.
    if (busy || queryRun->isBusy())
        return;
    busy = true;
    pushButtonScan->setEnabled(false);
    clearModel(true);
    // The notice and the buttons belong to the lists just emptied, also when
    // the query then fails.
    labelQueryNotice->hide();
    // An empty patient list and an invalid series index turn both retrieve buttons off.
    updatePacsButtonAvailability({}, QModelIndex());
    const krv::PacsQueryBuild built = krv::buildPacsQuery(searchForm(), QLocale());
    if (!built.error.isEmpty()) {
        // exec runs an event loop of its own, so other slots can be called while the box is open.
        // Busy is released after it closes, which keeps them from starting a retrieval meanwhile.
        KRV_MessageBox box(this);
        box.setModal(true);
        box.setTitle(tr("Invalid Search"));
        box.setText(built.error);
        box.setIconType(QStringLiteral("Warning"));
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.exec();
        pushButtonScan->setEnabled(true);
        busy = false;
        return;
    }
    // Clears a halt left over from an earlier run, which would otherwise still read as a request
    // to stop.
    abortRequested = false;
    if (!queryRun->run(link.get(), built, [this]() { return krv::askUnspecificQuery(this); })) {
        pushButtonScan->setEnabled(true);
        busy = false;
    }
}

// Releases what queryPACS locked, whether or not the query went out. If nothing was sent the lists
// stay empty and there is no selection to announce. Otherwise the current selection is announced
// again, so that buttons, details and preview follow the new rows.
void PACSBrowser::searchEnded(bool sent)
{
    pushButtonScan->setEnabled(true);
    // Must come before the signals below: getSelectedWasRetrieved answers false while busy is set,
    // so a listener asking during them would get the wrong state.
    busy = false;
    if (!sent)
        return;
    emit selectionChanged(seriesView->selectionModel()->selection(), QItemSelection());
    currentPatientChanged(patientView->selectionModel()->selection(), QItemSelection());
    const QModelIndexList rows = selectedSeriesRows();
    // With no series selected an invalid index is passed on, which stands for no current series.
    currentSeriesChanged(rows.isEmpty() ? QModelIndex() : rows.first());
    updatePatients();
}

// Runs the call in the browser's own thread: queued when the caller is a worker, at once when it
// already is the GUI thread. Since a queued call may run after its caller has returned, the
// closure must hold its values by copy. Calls from one worker arrive in the order they were made,
// so progress doesn't jump back.
void PACSBrowser::toGui(std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call)); }

// Qt lists a row here only if all its columns are selected, which is why code that selects rows in
// this file adds the Rows flag. Before the view has a model the answer is an empty list.
QModelIndexList PACSBrowser::selectedSeriesRows() const
{
    if (!seriesView || !seriesView->selectionModel())
        return {};
    return seriesView->selectionModel()->selectedRows(0);
}

bool PACSBrowser::getSeriesWasRetrieved(const QString& seriesKey)
{
    FunctionTrace trace("bool __cdecl PACSBrowser::getSeriesWasRetrieved(const class QString &)");
    const QList<dcm::SeriesRecord> records = scanner ? scanner->seriesByKey(seriesKey) : QList<dcm::SeriesRecord>();
    // A query leaves placeholder records marked isQueryResult. A series counts as retrieved when
    // exactly one record has the key and it is not such a placeholder; an unknown key or several
    // records give false.
    return records.size() == 1 && !records.first().isQueryResult;
}

// True when no selected series is still missing. An empty selection therefore also gives true,
// while a busy browser gives false whatever is selected.
bool PACSBrowser::getSelectedWasRetrieved(bool useLastSelection)
{
    FunctionTrace trace("bool __cdecl PACSBrowser::getSelectedWasRetrieved(bool)");
    const SeriesSelection map = selectedSeries(useLastSelection);
    if (busy)
        return false;
    for (const QString& seriesKey : map)
        if (!getSeriesWasRetrieved(seriesKey))
            return false;
    return true;
}

// Fetches one series and moves the bar from one value to another. It is called from the background
// part of a patient's retrieval, so signals and list refreshes go through toGui. First the archive
// sends the files, then the received data is taken into the store, each with its own part of the
// range.
void PACSBrowser::retrieveSeries(const QString& seriesKey, const QString& studyKey, int from, int to)
{
    FunctionTrace trace(
        "void __cdecl PACSBrowser::retrieveSeries(const class QString &,const class QString &,int,int)");
    const QList<dcm::SeriesRecord> seriesRecords = scanner->seriesByKey(seriesKey);
    const QList<dcm::StudyRecord> studyRecords = scanner->studyByKey(studyKey);
    if (seriesRecords.size() != 1 || studyRecords.size() != 1) {
        // The caller's loop goes on with its next series; the running state
        // stays until the caller ends it, so nothing else can start meanwhile.
        qDebug().noquote() << "Warning: series " + seriesKey + " is not in the store once: not retrieved";
        return;
    }
    const QString patientId = scanner->patientOfStudy(studyKey).id;
    // The transfer gets 70 percent of the range, cut to a whole number. For the first of two
    // series, from 10 to 55, that is 10 + int(31.5) = 41; the bar reaches 55 once received data is
    // evaluated.
    const int moved = from + int(double(to - from) * 0.7);
    // The bar follows the files as the archive sends them.
    int shown = from;
    // Posts a value only when it differs from the last one. A series of thousands of files covers
    // a few dozen bar positions at most, and a queued call per file would flood the GUI thread.
    link->setMoveProgress([this, from, moved, &shown](int done, int total) {
        const int value = krv::progressWithin(from, moved, done, total);
        if (value == shown)
            return;
        shown = value;
        toGui([this, value] { emit progressChanged(value); });
    });
    link->retrieveSeries(seriesRecords.first().uid, studyRecords.first().uid, patientId);
    // The callback holds a reference to the local variable shown, so it has to be removed before
    // this function returns.
    link->setMoveProgress({});
    toGui([this, moved] { emit progressChanged(moved); });
    // Takes in received data step by step until the link has no more. The lists are refreshed
    // after each step, so the user sees rows change while the loop still runs.
    while (link->evaluateNextReceivedDataset()) {
        toGui([this, to] {
            emit progressChanged(to);
            updatePatients();
        });
    }
}

// Sets the state a run starts from, on the GUI thread and before any background work. The
// retrieval count is reset so that a later message about a halt speaks of this run alone.
// endRetrieval is the counterpart and must get the same lockPatients, or the patient list would
// stay disabled.
void PACSBrowser::beginRetrieval(bool lockPatients)
{
    abortRequested = false;
    queryScanner->resetRetrievalCount();
    busy = true;
    for (QPushButton* b : {pushButtonScan, pushButtonSeriesRetrieve, pushButtonSeriesExport, pushButtonPatientRetrieve,
                           pushButtonPatientExport})
        b->setEnabled(false);
    if (lockPatients)
        patientView->setEnabled(false);
    // The bar's scale for all retrievals: 5 while connecting, 10 once connected, the moves from
    // there upwards, and 100 set by endRetrieval.
    emit progressChanged(5);
    emit newProgressTextAvailable(tr("Establishing Connection ..."));
}

// The common frame of both retrievals. The moves run in the background and must not touch widgets;
// finish does touch them and has to call endRetrieval. True means that the run has started, not
// that anything has arrived. If it can't start, the locks are undone here.
bool PACSBrowser::startRetrieval(const QString& text, bool cancelable, bool lockPatients, std::function<void()> moves,
                                 std::function<void()> finish)
{
    beginRetrieval(lockPatients);
    // The progress row and its halt show before anything is sent, so that a
    // halt can come before the first move.
    emit processCancelable(cancelable);
    emit processStarted();
    // The closure outlives this call, so text and moves are captured by copy. An existing
    // connection is used again instead of opening a new one.
    auto work = [this, text, moves] {
        if (!link->isConnected())
            link->establishConnection();
        toGui([this, text] {
            emit progressChanged(10);
            emit newProgressTextAvailable(text);
        });
        moves();
    };
    if (link->runRetrievalInBackground(work, std::move(finish)))
        return true;
    endRetrieval(lockPatients);
    return false;
}

// Undoes beginRetrieval. The finish steps call it after the selection has been restored, because
// the buttons are worked out from the rows selected at this moment.
void PACSBrowser::endRetrieval(bool lockPatients)
{
    emit progressChanged(100);
    emit processFinished();
    pushButtonScan->setEnabled(true);
    if (lockPatients)
        patientView->setEnabled(true);
    // Not busy first: the buttons are set for the rows as they are now, and
    // a busy browser greys its exports.
    busy = false;
    const QModelIndexList rows = selectedSeriesRows();
    updatePacsButtonAvailability(patientView->selectionModel()->selectedRows(0),
                                 rows.isEmpty() ? QModelIndex() : rows.first());
    emit selectionChanged(seriesView->selectionModel()->selection(), QItemSelection());
}

// Works in three stages: on the GUI thread it notes what is selected, in the background it
// fetches, and back on the GUI thread it finds the selection again and reports. The return value
// says only whether a run started; the outcome comes with retrievalFinished. With
// retrieveForImport the last selection is used when the list shows none.
bool PACSBrowser::retrieveSelectedSeries(bool retrieveForImport)
{
    FunctionTrace trace("bool __cdecl PACSBrowser::retrieveSelectedSeries(bool)");
    if (busy)
        return false;
    const SeriesSelection map = selectedSeries(retrieveForImport);
    if (map.isEmpty())
        return false;
    QItemSelectionModel* selection = seriesView->selectionModel();
    // A negative previousSeriesRow means that there is no earlier row to go back to. The finish
    // step keeps a copy of this closure for the case that the selection is lost.
    auto selectPreviousRow = [this, selection]() {
        if (previousSeriesRow >= 0)
            selection->select(seriesView->model()->index(previousSeriesRow, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    if (retrieveForImport && selection->selectedIndexes().isEmpty())
        selectPreviousRow();
    // The received files replace the placeholder rows under keys of their
    // own: the selection is found again by Series Instance UID.
    QSet<QString> selectedUids;
    for (const QString& seriesKey : map)
        for (const dcm::SeriesRecord& r : scanner->seriesByKey(seriesKey))
            selectedUids.insert(r.uid);

    QList<krv::SeriesIds> ids;
    // The retrieved state is a property of the store key; the identifiers
    // name the series on the PACS.
    QHash<QString, QString> keyOfUid;
    // The map leads from study key to series key, while the triple wants patient, series, study in
    // that order. Series are converted one by one so that each identifier can be tied to its store
    // key; a key that yields no identifier is left out of the retrieval.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const krv::DcmAbstractScanner::KeyTriple keys{scanner->patientOfStudy(it.key()).key, it.value(), it.key()};
        const QList<krv::DcmAbstractScanner::KeyTriple> found = scanner->convertToIdentifiers({keys});
        if (found.isEmpty())
            continue;
        ids << krv::SeriesIds{found.first().patient, found.first().series, found.first().study};
        keyOfUid.insert(found.first().series, it.value());
    }
    // Counted before anything arrives, so that the finish step can compare it with the number of
    // rows afterwards.
    const int rowsBefore = seriesView->model()->rowCount();
    // Captures copies, since this runs in the background while the user may change the selection.
    // 10 and 100 bound the progress, starting where startRetrieval leaves the bar. The abort flag
    // is read anew on each call, so a halt is noticed during the run.
    auto moves = [this, ids, keyOfUid] {
        krv::retrieveSeriesList(
            *link, ids, 10, 100, [&](const QString& uid) { return getSeriesWasRetrieved(keyOfUid.value(uid)); },
            [this]() { return abortRequested.load(); },
            [this](int value) { toGui([this, value] { emit progressChanged(value); }); },
            [this]() { toGui([this] { updatePatients(); }); });
    };
    auto finish = [this, selection, selectedUids, rowsBefore, retrieveForImport, selectPreviousRow] {
        // Copied before endRetrieval clears busy and emits its signals: a listener could start a
        // new run from there, and that would reset the flag.
        const bool cancelled = abortRequested;
        // A selection that survived the refreshes, or that the user made meanwhile, is left alone.
        // Otherwise the rows are searched for the remembered series UIDs.
        if (selectedSeriesRows().isEmpty()) {
            for (int row = 0; row < seriesView->model()->rowCount(); ++row) {
                const QModelIndex index = seriesView->model()->index(row, 0);
                for (const dcm::SeriesRecord& r : scanner->seriesByKey(index.data(Qt::UserRole + 2).toString()))
                    if (selectedUids.contains(r.uid))
                        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        endRetrieval(false);

        const QModelIndexList rows = selectedSeriesRows();
        if (!rows.isEmpty()) {
            currentSeriesChanged(rows.first());
            updateSeriesSelectionData();
            // Position 0.5 is the middle of the series, on the preview's scale from 0 for the
            // first file to 1 for the last.
            previewSeriesAt(rows.first(), 0.5);
        } else if (retrieveForImport) {
            selectPreviousRow();
        }
        // Starts false when no UID was noted, so an empty set never passes as complete. Then each
        // UID needs at least one record that is not a placeholder: with two series wanted and one
        // arrived, the result is false.
        bool allRetrieved = !selectedUids.isEmpty();
        for (const QString& uid : selectedUids) {
            bool found = false;
            for (const dcm::SeriesRecord& r : scanner->series())
                found = found || (r.uid == uid && !r.isQueryResult);
            allRetrieved = allRetrieved && found;
        }
        // The series list is not locked during this run, so the rows selected now may differ from
        // those at the start. They have to be retrieved as well.
        for (const QModelIndex& row : selectedSeriesRows())
            allRetrieved = allRetrieved && getSeriesWasRetrieved(row.data(Qt::UserRole + 2).toString());
        if (cancelled)
            qDebug() << "Warning: retrieval cancelled";
        emit retrievalFinished(krv::retrievalState(allRetrieved, true, rowsBefore, seriesView->model()->rowCount()),
                               cancelled);
        if (cancelled)
            tellRetrievalStopped();
        // A hidden browser is not used as the parent of the message box.
        tellUndelivered(*queryScanner, isVisible() ? this : nullptr);
    };
    // Stoppable as a patient's retrieval is: a series may be thousands of files.
    return startRetrieval(tr("Retrieving Series ..."), true, false, moves, finish);
}

// Retrieves all series listed for the selected patient, one after the other, leaving out those
// already here. The patient list is locked for the duration, so the user can't switch to another
// patient's series halfway.
void PACSBrowser::retrieveSelectedPatient()
{
    FunctionTrace trace("void __cdecl PACSBrowser::retrieveSelectedPatient(void)");
    if (busy || patientView->selectionModel()->selectedRows(0).isEmpty())
        return;
    QList<QPersistentModelIndex> rows;
    // Walks the rows in display order. An empty list gives an invalid first index, so the loop
    // doesn't run and the check below returns.
    for (QModelIndex i = seriesView->model()->index(0, 0); i.isValid(); i = seriesView->indexBelow(i))
        rows << QPersistentModelIndex(i);
    if (rows.isEmpty())
        return;
    // Keys first: each retrieval refills the list, which may move the rows.
    QList<QPair<QString, QString>> keys;
    // UserRole + 2 holds the series key and UserRole + 1 the study key; the pair is passed to
    // retrieveSeries in that order.
    for (const QPersistentModelIndex& row : rows)
        keys << qMakePair(row.data(Qt::UserRole + 2).toString(), row.data(Qt::UserRole + 1).toString());
    auto moves = [this, keys] {
        // Whole-number division, with keys known not to be empty. Seven series get 12 points each
        // and end at 94; beyond 90 series the step is 0 and the bar stays at 10. endRetrieval sets
        // 100 in either case.
        const int step = 90 / keys.size();
        int from = 10;
        for (const auto& key : keys) {
            const int to = from + step;
            // After a halt the loop runs on without fetching. A skipped series still uses up its
            // part of the bar, so the next one starts at its proper place.
            if (!getSeriesWasRetrieved(key.first) && !abortRequested)
                retrieveSeries(key.first, key.second, from, to);
            from = to;
        }
    };
    auto finish = [this] {
        const bool cancelled = abortRequested;
        endRetrieval(true);
        const QModelIndexList selected = selectedSeriesRows();
        if (!selected.isEmpty()) {
            // Several rows may be selected; details and preview follow the first.
            currentSeriesChanged(selected.first());
            previewSeriesAt(selected.first(), 0.5);
        }
        if (cancelled)
            qDebug() << "Warning: retrieval cancelled";
        emit patientRetrievalFinished(cancelled);
        if (cancelled)
            tellRetrievalStopped();
        tellUndelivered(*queryScanner, isVisible() ? this : nullptr);
    };
    startRetrieval(tr("Retrieving Patient ..."), true, true, moves, finish);
}

// A double click confirms the selection if all of it is already here and otherwise starts fetching
// it for import. Rows that can't be selected are ignored, as are clicks during a query or
// retrieval.
void PACSBrowser::seriesViewDoubleClicked(const QModelIndex& idx)
{
    FunctionTrace trace("bool __cdecl PACSBrowser::getSelectedWasRetrieved(bool)");
    if (busy || !(seriesView->model()->flags(idx) & Qt::ItemIsSelectable))
        return;
    if (getSelectedWasRetrieved(true))
        emit selectionConfirmed();
    else
        retrieveSelectedSeries(true);
}

void PACSBrowser::tellRetrievalStopped()
{
    const krv::DcmPACSScanner::RetrievalCount count = queryScanner->retrievalCount();
    // The total includes files that were removed again: with 120 received and 30 discarded the
    // text says 150, and the second sentence then accounts for the 30.
    QString text = tr("The retrieval was stopped: %1 files were received.").arg(count.received + count.discarded);
    if (count.discarded > 0)
        text += QLatin1Char(' ') +
                tr("The %1 files of the series in transfer were removed, as it did not arrive whole.")
                    .arg(count.discarded);
    krv::MessageBoxRequest request;
    request.title = tr("Retrieval Stopped");
    request.text = text;
    request.iconType = QStringLiteral("Info");
    request.parent = isVisible() ? this : nullptr;
    krv::MessageBoxPresenter::show(request);
}

// Asks for a stop and returns at once. The flag keeps further series from starting, and the other
// two calls reach a running query and the transfer in progress. Busy is not cleared here:
// searchEnded or the finish step does that when the run has really ended.
void PACSBrowser::abortRetrieveQuery()
{
    FunctionTrace trace("void __cdecl PACSBrowser::abortRetrieveQuery(void)");
    abortRequested = true;
    queryRun->abort();
    // The operation in flight ends early too, where the archive allows it.
    link->cancelRun();
    emit newProgressTextAvailable(tr("Cancel Retrieving ..."));
}

// Adds the two retrieve buttons to what the base sets. A series that is already here can't be
// fetched again, whereas the patient button stays on for any valid patient, because
// retrieveSelectedPatient skips retrieved series itself.
void PACSBrowser::updatePacsButtonAvailability(const QList<QModelIndex>& patientIndexes,
                                               const QModelIndex& currentSeries)
{
    FunctionTrace trace("void __cdecl PACSBrowser::updatePacsButtonAvailability(const class QList<class QModelIndex> "
                        "&,const class QModelIndex &)");
    PACSBrowserBase::updatePacsButtonAvailability(patientIndexes, currentSeries);
    // While a query or retrieval runs the slots themselves refuse to start.
    pushButtonSeriesRetrieve->setEnabled(currentSeries.isValid() &&
                                         !getSeriesWasRetrieved(currentSeries.data(Qt::UserRole + 2).toString()));
    pushButtonPatientRetrieve->setEnabled(!patientIndexes.isEmpty() && patientIndexes.first().isValid());
}
