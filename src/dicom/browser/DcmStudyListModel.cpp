/*
 * Lists the series of one patient as table rows, each a copy of the study's and series' fields
 * with a verdict, a date, an image count and a preview. updateFromScanner() builds a fresh row per
 * series with makeSeriesRow() and either overwrites the row it belongs to or appends it; data()
 * then only reads those rows. The verdict is worked out at that moment, so changed import settings
 * show after the next update. The proxy sorts partly by what is displayed and partly by the raw
 * numbers of the edit role.
 */
#include "dicom/browser/DcmStudyListModel.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSettings>
#include <QSize>

#include "dicom/DcmAbstractScanner.h"
#include "dicom/PrescanMessages.h"
#include "widgets/CustomizableSortFilterProxyModel.h"

namespace {

// The position is the column number, so the order must match the cases in data(). The macro only
// marks the texts for translation; headerData() translates them when asked, in the context named
// here.
const char* const headerTexts[DcmStudyListModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Preview"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Status"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Date"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Description"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Series Description"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Modality"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Image Type"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Study ID"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Series Number"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "X"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Y"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Z"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "DX"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "DY"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "DZ"),
    QT_TRANSLATE_NOOP("DcmStudyListModel", "Number of images"),
};

// Zero or less counts as not known and leaves the cell empty instead of showing 0.
QVariant positiveInt(int v)
{
    return v > 0 ? QVariant(v) : QVariant();
}

// Three significant digits in the system's number format: 0.48828 becomes "0.488 mm" where the
// decimal sign is a point.
QVariant spacingText(double v)
{
    return v > 0.0 ? QVariant(QLocale::system().toString(v, 'g', 3) + QStringLiteral(" mm")) : QVariant();
}

}  // namespace

// The class has no Q_OBJECT, so an inherited tr() would look in the base class's context. The
// context here must stay the one given in `headerTexts`.
QString DcmStudyListModel::tr(const char* text)
{
    return QCoreApplication::translate("DcmStudyListModel", text);
}

DcmStudyListModel::DcmStudyListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The numbers are the verdict levels by which data() looks the icons up; a level without an
    // entry gives a null pixmap.
    addStatusIcon(0, QStringLiteral(":/images/StatusIndicators/kreis_blau.png"));
    addStatusIcon(1, QStringLiteral(":/images/StatusIndicators/haken_braun.png"));
    addStatusIcon(2, QStringLiteral(":/images/StatusIndicators/kreuz_grau.png"));
    addStatusIcon(3, QStringLiteral(":/images/StatusIndicators/haken_gruen.png"));
    addStatusIcon(4, QStringLiteral(":/images/StatusIndicators/haken_orange.png"));
    addStatusIcon(5, QStringLiteral(":/images/StatusIndicators/kreuz_rot.png"));
    addStatusIcon(6, QStringLiteral(":/images/StatusIndicators/haken_gelb.png"));
}

DcmStudyListModel::~DcmStudyListModel()
{
    qDeleteAll(rows);
}

int DcmStudyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int DcmStudyListModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

DcmStudyListModel::SeriesRow DcmStudyListModel::makeSeriesRow(const dcm::StudyRecord& study,
                                                              const dcm::SeriesRecord& series, bool allowColour,
                                                              bool allowTemporal)
{
    SeriesRow row;
    // Without the study's key set of all its series: a study of thousands
    // of series would otherwise be copied into each of its rows.
    row.study.key = study.key;
    row.study.uid = study.uid;
    row.study.id = study.id;
    row.study.date = study.date;
    row.study.descr = study.descr;
    row.study.time = study.time;
    row.series = series;
    krv::DcmReadImage::Options options;
    options.allowColor = allowColour;
    options.allow4D = allowTemporal;
    row.evaluation = dcm::PrescanMessages::seriesVerdict(series, options);
    // The series' own date goes together with its own time; without a valid date both come from
    // the study, so the two sources are never mixed.
    if (series.date.isValid())
        row.dateTime = QDateTime(series.date, series.time, Qt::LocalTime);
    else
        row.dateTime = QDateTime(study.date, study.time, Qt::LocalTime);
    // Normally one element is one image. A single element with several planes counts its planes: 1
    // element of 120 planes gives 120, while 3 elements stay 3 whatever their planes.
    row.imageCount = series.elements;
    if (series.elements == 1 && series.planes > 0)
        row.imageCount = series.planes;
    // Pixmaps are made here, on the GUI thread; the store keeps QImages.
    if (!series.previewData.isNull())
        row.preview = QPixmap::fromImage(series.previewData);
    return row;
}

void DcmStudyListModel::updateFromScanner(krv::DcmAbstractScanner* scanner, const QString& patientKey)
{
    if (!scanner)
        return;
    QSettings settings;
    const bool allowColour = settings.value(QStringLiteral("import/color"), true).toBool();
    const bool allowTemporal = settings.value(QStringLiteral("import/4d"), true).toBool();
    // Rows by (study key, series key): a scan refreshes thousands of rows.
    const auto keyOf = [](const QString& study, const QString& series) { return study + QLatin1Char('\n') + series; };
    // Filled from the last row to the first because insert() replaces: should rows 2 and 5 share a
    // key, the hash ends up with row 2. The numbers stay right during the update, as rows are only
    // overwritten or appended.
    QHash<QString, int> rowOf;
    for (int i = rows.size() - 1; i >= 0; --i)
        rowOf.insert(keyOf(rows[i]->study.key, rows[i]->series.key), i);
    for (const dcm::StudyRecord& study : scanner->filteredStudiesOfPatient(patientKey)) {
        for (const dcm::SeriesRecord& series : scanner->filteredSeriesOfStudy(study.key)) {
            SeriesRow fresh = makeSeriesRow(study, series, allowColour, allowTemporal);
            // First choice is the row already held under the same local keys; -1 means there is
            // none.
            int found = rowOf.value(keyOf(study.key, series.key), -1);
            // Where both keys equal the UIDs, the lookup above has already searched under them, so
            // a second one could find nothing new.
            if (found < 0 && (study.uid != study.key || series.uid != series.key)) {
                // A query result's row gives way to its files once: further
                // series of the same UID (files of other image types) get
                // rows of their own instead of overwriting it.
                const auto placeholder = rowOf.find(keyOf(study.uid, series.uid));
                if (placeholder != rowOf.end()) {
                    found = placeholder.value();
                    rowOf.erase(placeholder);
                }
            }
            if (found >= 0) {
                // An update that brings no picture keeps the one shown.
                if (fresh.preview.isNull())
                    fresh.preview = rows[found]->preview;
                *rows[found] = std::move(fresh);
                // Registers the row under the local keys, which matters when a placeholder was
                // taken over: the same series coming up again in this pass then finds this row.
                rowOf.insert(keyOf(study.key, series.key), found);
                // Any column may have changed, so the whole row is announced.
                emit dataChanged(index(found, 0), index(found, ColumnCount - 1));
            } else {
                // The new row's number is the size before appending, and it serves as both first
                // and last row of the notification.
                const int n = rows.size();
                beginInsertRows(QModelIndex(), n, n);
                rows.append(new SeriesRow(std::move(fresh)));
                endInsertRows();
                rowOf.insert(keyOf(study.key, series.key), n);
            }
        }
    }
}

void DcmStudyListModel::clear()
{
    // A reset lets views and proxies drop all their indexes, so the rows may be deleted between
    // the two calls.
    beginResetModel();
    qDeleteAll(rows);
    rows.clear();
    endResetModel();
}

void DcmStudyListModel::setSeriesPreview(const QString& seriesKey, const QPixmap& picture)
{
    // The loop does not stop at the first match, so every row with this series key gets the
    // picture.
    for (SeriesRow* row : rows)
        if (row->series.key == seriesKey)
            row->preview = picture;
}

QVariant DcmStudyListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row and column -1 and is turned away here too.
    if (index.row() < 0 || index.row() >= rows.size() || index.column() < 0 || index.column() >= ColumnCount)
        return QVariant();
    const SeriesRow& r = *rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Preview and status are drawn through the decoration role, so their text is empty.
        switch (column) {
        case 0:
        case 1: return QString();
        case 2: return r.dateTime;
        case 3: return r.study.descr;
        case 4: return r.series.descr;
        case 5: return r.series.modality;
        case 6: return r.series.imageType2;
        case 7: return r.study.id;
        case 8: return r.series.number;
        // X is the image's width (its columns), as DX is the spacing along
        // a row and the dataset list gives width first.
        case 9: return positiveInt(r.series.columns);
        case 10: return positiveInt(r.series.rows);
        // Z is the image count worked out in makeSeriesRow(), which can differ from the last
        // column: one element of 120 planes shows 120 here and 1 there.
        case 11: return positiveInt(r.imageCount);
        case 12: return spacingText(r.series.xSpacing);
        case 13: return spacingText(r.series.ySpacing);
        case 14: return spacingText(r.series.zSpacing);
        default: return r.series.elements;
        }
    // Unformatted values for sorting and for callers that need numbers: the spacing columns give
    // the double instead of a text with "mm". Columns without a case of their own fall back to the
    // display value.
    case Qt::EditRole:
        switch (column) {
        case 0: return QString();
        case 1: return r.evaluation.title;
        case 9: return r.series.columns;
        case 10: return r.series.rows;
        case 11: return r.imageCount;
        case 12: return r.series.xSpacing;
        case 13: return r.series.ySpacing;
        case 14: return r.series.zSpacing;
        case 15: return r.series.elements;
        default: return data(index, Qt::DisplayRole);
        }
    case Qt::DecorationRole:
        if (column == 0)
            return r.preview;
        if (column == 1)
            return statusIcons.value(r.evaluation.level);
        return QVariant();
    case Qt::ToolTipRole:
        if (column == 0)
            return QString();
        if (column == 1)
            return data(index, DescriptionRole);
        if (column == 2)
            return QLocale::system().toString(r.dateTime, QLocale::LongFormat);
        return data(index, Qt::DisplayRole);
    case Qt::SizeHintRole:
        // Only the preview column asks for a size, which keeps each row tall enough for a 50 pixel
        // picture; the invalid QSize leaves the others to the view.
        return column == 0 ? QSize(50, 50) : QSize();
    case StudyKeyRole: return r.study.key;
    case SeriesKeyRole: return r.series.key;
    case LoadableRole: return r.evaluation.loadable;
    case DescriptionRole:
        // The test is for null, not for empty: details that are an empty but non-null string still
        // bring the separator line.
        if (r.evaluation.details.isNull())
            return r.evaluation.text;
        return r.evaluation.text + QStringLiteral("<hr />") + r.evaluation.details;
    default: return QVariant();
    }
}

QVariant DcmStudyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return tr(headerTexts[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// A series that cannot be loaded loses all flags, so it appears disabled and can be neither
// selected nor confirmed by a double click.
Qt::ItemFlags DcmStudyListModel::flags(const QModelIndex& index) const
{
    if (index.row() >= 0 && index.row() < rows.size() && rows.at(index.row())->evaluation.loadable)
        return QAbstractTableModel::flags(index);
    return Qt::NoItemFlags;
}

CustomizableSortFilterProxyModel* DcmStudyListModel::createProxy(DcmStudyListModel* model)
{
    auto* proxy = new CustomizableSortFilterProxyModel(model);
    proxy->setSourceModel(model);
    proxy->setLessThan(1, SortRule(0, Qt::UserRole));
    // The general rule for columns 3 to 15 comes first, and the next loop then gives the spacings
    // in 12 to 14 their own. Those compare as numbers from the edit role, since their display text
    // is rounded and depends on the locale. Swapping the loops would undo that.
    for (int column = 3; column <= 15; ++column)
        proxy->setLessThan(column, SortRule(1, Qt::DisplayRole));
    for (int column = 12; column <= 14; ++column)
        proxy->setLessThan(column, SortRule(0, Qt::EditRole));
    return proxy;
}
