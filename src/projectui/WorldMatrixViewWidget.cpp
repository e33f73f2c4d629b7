/*
 * Shows a matrix as a table whose size follows its numbers. The table is empty until setMatrix()
 * stores a copy and calls updateTable(), which rebuilds the sixteen items and then fits rows,
 * columns and the table itself. Headers, grid, scroll bars and borders are switched off so that
 * the cells alone decide the size.
 */
#include "projectui/WorldMatrixViewWidget.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

#include "widgets/ApplicationContext.h"

WorldMatrixViewWidget::WorldMatrixViewWidget(QWidget* parent) : QGroupBox(parent)
{
    m_layout = new QGridLayout(this);
    setProperty("LayoutType", QStringLiteral("Content3"));
    m_table = new QTableWidget(4, 4, parent);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->hide();
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_table->setShowGrid(false);
    m_table->setProperty("LayoutType", QStringLiteral("Content3"));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("border:none"));
    m_table->setStyleSheet(QStringLiteral("border:none"));
    m_layout->setContentsMargins(3, 3, 3, 3);
    // Adding the table to the layout makes this group box its parent, in place of the one passed
    // at construction.
    m_layout->addWidget(m_table);
}

WorldMatrixViewWidget::~WorldMatrixViewWidget() = default;

void WorldMatrixViewWidget::setMatrix(vorl::TransformationMatrix matrix)
{
    m_matrix = matrix;
    updateTable();
}

void WorldMatrixViewWidget::updateTable()
{
    // The locale sets the separators: 1234.5 reads "1.234,500" in German and "1,234.500" in
    // English.
    const QLocale locale(krv::widgets::currentLanguage() == 1 ? QLocale::German : QLocale::English);
    const QFontMetrics metrics(m_table->font());
    constexpr int marginWidth = 15;
    constexpr int marginHeight = 5;
    int widest = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QString text = locale.toString(m_matrix(row, column), 'f', 3);
            const QSize size(metrics.horizontalAdvance(text) + marginWidth, metrics.height() + marginHeight);
            widest = std::max(widest, size.width());
            auto* item = new QTableWidgetItem(text);
            item->setToolTip(text);
            item->setTextAlignment(Qt::AlignCenter);
            // Leaving out the editable flag is what makes the cells read-only.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setSizeHint(size);
            // The table owns its items and deletes the one it replaces, so repeated updates do not
            // pile up.
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeRowsToContents();
    for (int column = 0; column < 4; ++column)
        m_table->setColumnWidth(column, widest);
    // One column and one row can stand for the rest, as widths are equal and the cells share one
    // height hint. If the widest text takes 60 pixels, columns are 75 and the table 300 wide. Rows
    // must be resized before this.
    m_table->setFixedSize(m_table->columnWidth(0) * m_table->columnCount(),
                          m_table->rowHeight(0) * m_table->rowCount());
}

#include "moc_WorldMatrixViewWidget.cpp"
