/*
 * Feeds a flat seven-column table from two pointer lists: m_all holds the added entries in order
 * of arrival, and m_visible the subset that passes m_filter, whose positions are the row numbers.
 * addItem() appends to the first list and, on a match, to the second; setFilter() rebuilds the
 * second from the first. data() and entryAt() look only at m_visible, so a row number means
 * something only until the next filter change or clear(). createProjectSortProxy() puts a sorting
 * proxy on top, after which view indexes must be mapped back before they reach entryAt().
 */
#include "projectui/ProjectListModel.h"

#include "project/ProjectListEntry.h"
#include "widgets/CustomizableSortFilterProxyModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPixmap>

using kernel::ProjectListEntry;

// Outside any namespace, as the resource initialiser must be.
static void initBrowserResources()
{
    // The linker can leave out a resource collection that sits in a static library unless
    // something refers to it; this macro does.
    Q_INIT_RESOURCE(projectbrowser);
}

namespace {

// Shared by the date tool tip and matchesFilter(), so a user can filter by the date text as the
// tool tip spells it in the system locale.
QString shortDateTime(const QDateTime& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// Any status other than Valid gets the cross, so a status value added later shows as not loadable
// until it is handled here and in statusToolTip().
QIcon statusIcon(ProjectListEntry::Status status)
{
    const QString path = status == ProjectListEntry::Valid ? QStringLiteral(":/images/StatusIndicators/haken_gruen.png")
                                                           : QStringLiteral(":/images/StatusIndicators/kreuz_rot.png");
    const QPixmap pixmap = QPixmap::fromImage(QImage(path), Qt::ColorOnly);
    QIcon icon(pixmap);
    // Selection and disabling do not tint the mark.
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    icon.addPixmap(pixmap, QIcon::Disabled, QIcon::Off);
    return icon;
}

QString statusToolTip(ProjectListEntry::Status status)
{
    return status == ProjectListEntry::Valid
               ? QCoreApplication::translate("ProjectListEntry", "The file can be loaded.")
               : QCoreApplication::translate("ProjectListEntry", "The file is not a valid project and cannot be loaded.");
}

}  // namespace

ProjectListModel::ProjectListModel(QObject* parent) : QAbstractItemModel(parent)
{
    initBrowserResources();
}

QModelIndex ProjectListModel::index(int row, int column, const QModelIndex& parent) const
{
    // Entries have no children, so a valid parent yields no index. The index carries no internal
    // pointer; row and column are all that data() and entryAt() have to go on.
    return parent.isValid() ? QModelIndex() : createIndex(row, column);
}

QModelIndex ProjectListModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int ProjectListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_visible.size();
}

int ProjectListModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_visible.size())
        return QVariant();
    const ProjectListEntry* e = m_visible[index.row()];
    const int column = index.column();
    // The status cell has no display text, only icon and tool tip. StatusRole hands out the plain
    // number because an icon cannot be compared when sorting.
    if (column == 0) {
        switch (role) {
        case Qt::ToolTipRole: return statusToolTip(e->status());
        case Qt::DecorationRole: return statusIcon(e->status());
        case StatusRole: return int(e->status());
        default: return QVariant();
        }
    }
    if (column == 1) {
        // The display value is the QDateTime itself, not a string, so whoever reads it can compare
        // by time; the formatted text is left to the tool tip.
        if (role == Qt::DisplayRole)
            return e->date();
        if (role == Qt::ToolTipRole)
            return shortDateTime(e->date());
        return QVariant();
    }
    // The remaining columns give the same text for display and tool tip, which lets a cut-off cell
    // be read in full by hovering.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (column) {
    case 2: return e->name();
    case 3: return e->description();
    case 4: return e->author();
    case 5: return e->organisation();
    case 6: return e->filePath();
    default: return QVariant();
    }
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Answered before the range check below, which applies to columns only: row 12 is a valid
    // vertical section although there are just seven columns.
    if (orientation == Qt::Vertical)
        return QString::number(section);
    // Order must match the column numbers in data(). Raising ColumnCount without adding a title
    // here leaves a null pointer at the end. The titles are only marked here and translated on
    // each call, so a new language takes effect at the next query.
    static const char* const headers[ColumnCount] = {
        QT_TRANSLATE_NOOP("ProjectListModel", "Status"), QT_TRANSLATE_NOOP("ProjectListModel", "Date"),
        QT_TRANSLATE_NOOP("ProjectListModel", "Name"),   QT_TRANSLATE_NOOP("ProjectListModel", "Abstract"),
        QT_TRANSLATE_NOOP("ProjectListModel", "Author"), QT_TRANSLATE_NOOP("ProjectListModel", "Organisation"),
        QT_TRANSLATE_NOOP("ProjectListModel", "Path")};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return QCoreApplication::translate("ProjectListModel", headers[section]);
}

bool ProjectListModel::removeRows(int row, int count, const QModelIndex&)
{
    if (row < 0 || count < 0 || row + count > m_visible.size())
        return false;
    for (int i = 0; i < count; ++i) {
        ProjectListEntry* entry = m_visible.takeAt(row);
        m_all.removeOne(entry);
    }
    return true;
}

void ProjectListModel::clear()
{
    // A plain reset: the rows and every hidden entry go at once.
    beginResetModel();
    // Only the pointers are dropped, the entries are not deleted. m_filter stays as it is, so
    // entries added afterwards are still narrowed by the old text.
    m_visible.clear();
    m_all.clear();
    endResetModel();
}

// Only the row of the index is used and its model is not checked, so an index from a proxy has to
// be mapped to this model first.
ProjectListEntry* ProjectListModel::entryAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_visible.size())
        return nullptr;
    return m_visible[index.row()];
}

// Looks for the filter as one piece of text anywhere in a field, ignoring case: "kne" finds the
// name "Left Knee", and a folder name finds entries through their path. The status is not
// searched. An empty filter accepts everything, even a null entry.
bool ProjectListModel::matchesFilter(const ProjectListEntry* entry, const QString& filter)
{
    if (filter.isEmpty())
        return true;
    if (!entry)
        return false;
    for (const QString& text : {entry->name(), shortDateTime(entry->date()), entry->author(), entry->description(),
                                entry->organisation(), entry->filePath()})
        if (text.contains(filter, Qt::CaseInsensitive))
            return true;
    return false;
}

void ProjectListModel::addItem(ProjectListEntry* entry)
{
    if (!entry)
        return;
    // Kept even when the filter hides it, as setFilter() can bring back only what is in m_all.
    // Duplicates are not detected; an entry added twice gets two rows.
    m_all << entry;
    if (!matchesFilter(entry, m_filter))
        return;
    // The new row goes to the end: with three rows visible, first and last are both 3.
    beginInsertRows(QModelIndex(), m_visible.size(), m_visible.size());
    m_visible << entry;
    endInsertRows();
}

void ProjectListModel::setFilter(const QString& text)
{
    m_filter = text;
    // With no rows the last index would be -1, which is not a range beginRemoveRows() accepts.
    if (!m_visible.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_visible.size() - 1);
        m_visible.clear();
        endRemoveRows();
    }
    // Walking m_all restores the order of arrival whatever filters came before. Each row is
    // announced singly, so views stay in step with m_visible throughout.
    for (ProjectListEntry* entry : qAsConst(m_all)) {
        if (!matchesFilter(entry, m_filter))
            continue;
        beginInsertRows(QModelIndex(), m_visible.size(), m_visible.size());
        m_visible << entry;
        endInsertRows();
    }
}

// The proxy is a child of the model and is deleted with it. Status is compared through StatusRole
// because that column has no display value; column 1 gets no rule here, and the text columns from
// 2 on share one.
CustomizableSortFilterProxyModel* ProjectListModel::createProjectSortProxy(ProjectListModel* model)
{
    auto* proxy = new CustomizableSortFilterProxyModel(model);
    proxy->setSourceModel(model);
    proxy->setLessThan(0, SortRule(0, StatusRole));
    for (int column = 2; column < ColumnCount; ++column)
        proxy->setLessThan(column, SortRule(1, Qt::DisplayRole));
    return proxy;
}
