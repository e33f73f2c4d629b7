/*
 * Builds the start page: five task buttons, the recent files with their times, and a check box
 * that stores whether the page appears at startup. The dialog opens nothing itself; a click closes
 * it and emits a request signal for its owner to act on. Mounted discs are determined once, at
 * construction, and decide whether the disc button shows a message, opens the one disc or offers a
 * menu. The layout is built in a fixed order, because the disc button and the recent file lists
 * need widgets and columns created earlier.
 */
#include "widgets/GettingStartedDialog.h"

#include "app/ProgramParts.h"
#include "app/services/BuildInfo.h"
#include "widgets/ApplicationContext.h"
#include "widgets/KRV_MessageBox.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStorageInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv {

namespace {
// Shared by the read and the write in build(), so both use the same key.
const QString showKey = QStringLiteral("ui/show_getting_started_dialog");

// The text's translation key and the base name of the icon file, to which build() adds folder,
// state suffix and extension.
struct Task {
    const char* key;
    const char* icon;
};
// The order matters: an entry's index is its button's row, and both the request table in build()
// and setUpDiscButton() refer to rows by number. The macro only marks the texts for translation;
// tr() looks them up when the buttons are made.
const Task tasks[5] = {
    {QT_TRANSLATE_NOOP("krv::GettingStartedDialog", "###BrowseProjects"), "projekt_oeffnen"},
    {QT_TRANSLATE_NOOP("krv::GettingStartedDialog", "###BrowseDicom"), "dicom_oeffnen"},
    {QT_TRANSLATE_NOOP("krv::GettingStartedDialog", "###OpenFile"), "datensatz_oeffnen"},
    {QT_TRANSLATE_NOOP("krv::GettingStartedDialog", "###OpenCD"), "cd_importieren"},
    {QT_TRANSLATE_NOOP("krv::GettingStartedDialog", "###ImportDicom"), "dicom_importieren"},
};

// Takes the font by value, so the widget's own font keeps its size.
QFont sizedFont(QFont font, int points)
{
    font.setPointSize(points);
    return font;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("Type", QStringLiteral("StartCenterHeaderLabel"));
    // The same height as the task buttons, which keeps the heading row level with the rows below
    // it.
    label->setFixedHeight(50);
    label->setMargin(6);
    return label;
}
}  // namespace

// Hands the system's current volumes to the other constructor, which works from whatever list it
// is given. A disc mounted after this point is not noticed by the open dialog.
GettingStartedDialog::GettingStartedDialog(const QStringList& recentFiles, QWidget* parent)
    : GettingStartedDialog(recentFiles, mountedVolumes(), parent)
{
}

GettingStartedDialog::GettingStartedDialog(const QStringList& recentFiles, const QList<Volume>& volumes,
                                           QWidget* parent)
    : KRV_Dialog(parent), m_discs(discRoots(volumes))
{
    build(recentFiles);
}

// Copies the needed facts into plain values, so that discRoots() can judge a list without asking
// the system.
QList<GettingStartedDialog::Volume> GettingStartedDialog::mountedVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
        volumes.append({info.rootPath(), info.fileSystemType(), info.device(), info.isReady(), info.isReadOnly(),
                        info.bytesFree()});
    return volumes;
}

QList<QDir> GettingStartedDialog::discRoots(const QList<Volume>& volumes)
{
    QList<QDir> roots;
    for (const Volume& v : volumes) {
        const QByteArray type = v.fileSystemType.toLower();
        // A volume counts as a disc by its file system or by its device name, so "/dev/sr0"
        // qualifies whatever its type. Lower-casing the type lets "UDF" match as well.
        const bool optical = type == "iso9660" || type == "udf" || v.device.startsWith("/dev/sr");
        // All conditions must hold together. A full hard disk fails because it is writable, and a
        // read-only system image with no free space fails the optical test.
        if (v.ready && v.readOnly && v.bytesFree == 0 && optical)
            roots.append(QDir(v.rootPath));
    }
    return roots;
}

QString GettingStartedDialog::iconSet(int stylesheetId)
{
    return stylesheetId == 1 ? QStringLiteral("Style1") : QStringLiteral("Style2");
}

void GettingStartedDialog::build(const QStringList& recentFiles)
{
    auto* layout = new QVBoxLayout(contentWidget);

    // Header: the program's icon, the welcome line and the hint.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* iconLabel = new QLabel(contentWidget);
    iconLabel->setFixedSize(100, 100);
    iconLabel->setScaledContents(true);
    // Without an icon the label stays empty but keeps its fixed size, so the header does not
    // shift.
    if (const QIcon icon = krv::program::applicationIcon(); !icon.isNull())
        iconLabel->setPixmap(icon.pixmap(100, 100));
    header->addWidget(iconLabel);
    auto* titles = new QVBoxLayout;
    titles->addStretch();
    auto* title = new QLabel(tr("###Welcome to ") + QString::fromUtf8(buildinfo::productName) + QLatin1Char(' ')
                                 + QString::fromUtf8(buildinfo::titleVersion),
                             contentWidget);
    QFont titleFont = sizedFont(font(), 18);
    titleFont.setWeight(75);
    title->setFont(titleFont);
    titles->addWidget(title);
    titles->addWidget(new QLabel(tr("###SelectStartTask"), contentWidget));
    titles->addStretch();
    header->addLayout(titles);
    layout->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->addWidget(heading(tr("###WhatToDo"), contentWidget), 0, 0);
    grid->addWidget(heading(tr("###RecentFiles"), contentWidget), 0, 1);
    grid->addWidget(heading(tr("###RecentTimestamps"), contentWidget), 0, 2);
    const QString set = iconSet(krv::widgets::currentStylesheetId());
    for (int i = 0; i < 5; ++i) {
        auto* button = new QToolButton(contentWidget);
        button->setText(tr(tasks[i].key));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(38, 32));
        button->setFixedHeight(50);
        button->setMinimumWidth(300);
        button->setFont(sizedFont(font(), 15));
        button->setProperty("Type", QStringLiteral("QuickButton"));
        // This arg() call fills %1 and %2 together and leaves %3 for the state. With set "Style1"
        // and the fourth task, the disabled icon is
        // ":/images/Style1/MainWindow/StartCenter/cd_importieren_grau.png", and the normal one
        // lacks "_grau".
        const QString path = QStringLiteral(":/images/%1/MainWindow/StartCenter/%2%3.png").arg(set, tasks[i].icon);
        QIcon icon;
        icon.addFile(path.arg(QString()), QSize(), QIcon::Normal);
        icon.addFile(path.arg(QStringLiteral("_grau")), QSize(), QIcon::Disabled);
        button->setIcon(icon);
        // Grid row 0 holds the headings, so task i sits in row i + 1.
        grid->addWidget(button, i + 1, 0);
        m_taskButtons[i] = button;
    }
    m_nameColumn = new QVBoxLayout;
    m_timeColumn = new QVBoxLayout;
    // Each list spans all five task rows as a layout of its own, so the number of recent files is
    // not tied to the number of tasks.
    grid->addLayout(m_nameColumn, 1, 1, 5, 1);
    grid->addLayout(m_timeColumn, 1, 2, 5, 1);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 0);
    grid->setColumnMinimumWidth(0, 300);
    grid->setColumnMinimumWidth(2, 100);
    layout->addLayout(grid);

    // Close first: the window handles a queued request after the page is gone.
    const std::pair<int, void (GettingStartedDialog::*)()> requests[] = {
        {0, &GettingStartedDialog::requestOpenProject},
        {1, &GettingStartedDialog::requestOpenDicom},
        {2, &GettingStartedDialog::requestOpenDataset},
        {4, &GettingStartedDialog::requestImportDicom},
    };
    // Row 3 is absent because the disc button's behaviour depends on the discs found. Slots run in
    // the order they were connected, which is what makes the close come first.
    for (const auto& [row, signal] : requests) {
        connect(m_taskButtons[row], &QToolButton::clicked, this, &QWidget::close);
        connect(m_taskButtons[row], &QToolButton::clicked, this, signal);
    }
    // Has to follow the loop above, which creates the button it sets up.
    setUpDiscButton();

    layout->addStretch(1);

    auto* bottom = new QFrame(contentWidget);
    bottom->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    m_showOnStart = new QCheckBox(tr("###ShowOnApplicationStartup"), bottom);
    bottomLayout->addWidget(m_showOnStart);
    bottomLayout->addStretch();
    auto* link = new QLabel(tr("###VideoTutorialLinkText").arg(tr("###VideoTutorialLink"), QStringLiteral("#ad8633")),
                            bottom);
    link->setObjectName(QStringLiteral("tutorialLink"));
    link->setOpenExternalLinks(true);
    bottomLayout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, bottom);
    // The Close button has the reject role, so the box announces it through rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    bottomLayout->addWidget(buttons);
    layout->addWidget(bottom);

    setSizeGripEnabled(true);
    setMaximumWidth(1600);
    resize(1000, 540);

    // Needs the two column layouts created above.
    fillRecentFiles(recentFiles);

    // Read without a default: an absent key leaves the box unticked.
    m_showOnStart->setChecked(QSettings().value(showKey).toBool());
    // Connected after the box has its initial state, so that merely opening the page does not
    // write the setting.
    connect(m_showOnStart, &QCheckBox::stateChanged, this,
            [](int state) { QSettings().setValue(showKey, state == Qt::Checked); });
}

void GettingStartedDialog::fillRecentFiles(const QStringList& recentFiles)
{
    // Entries beyond the limit are left out; the list is taken in the order given, without sorting
    // or removing duplicates.
    const int count = std::min<int>(recentFiles.size(), maxRecentFiles);
    for (int i = 0; i < count; ++i) {
        const QString& path = recentFiles.at(i);
        const QFileInfo info(path);
        // Used for both the name and the time, so a click on either opens the same file. The
        // captured reference to the path is used only within this round of the loop.
        auto makeButton = [this, &path](const QString& text) {
            auto* button = new QToolButton(contentWidget);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setText(text);
            button->setProperty("Type", QStringLiteral("QuickButton"));
            // The full path travels with the button, because its text is just a numbered file name
            // or a time. recentFileClicked() reads it back.
            button->setProperty("RecentFileName", path);
            connect(button, &QToolButton::clicked, this, &GettingStartedDialog::recentFileClicked);
            return button;
        };
        // An "&" in a name would turn into a mnemonic; doubled it shows as typed.
        QString name = info.fileName();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The single "&" makes the number the shortcut: the third file "a&b.dcm" becomes "&3.
        // a&&b.dcm" and shows as "3. a&b.dcm". The name is filled in last, so a "%1" inside it is
        // not taken for a placeholder.
        QToolButton* nameButton = makeButton(QStringLiteral("&%1. %2").arg(i + 1).arg(name));
        nameButton->setToolTip(path);
        m_nameColumn->addWidget(nameButton, 0, Qt::AlignLeft | Qt::AlignTop);
        m_nameButtons.append(nameButton);

        // A file that is gone still gets both buttons, with a notice in place of the time, and
        // clicking them still emits its path.
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        const QString time = modified.isValid() ? modified.toLocalTime().toString(tr("###recentFileTimeFormat###"))
                                                : tr("###recentFileNotFound###");
        QToolButton* timeButton = makeButton(time);
        m_timeColumn->addWidget(timeButton, 0, Qt::AlignLeft | Qt::AlignTop);
        // Both lists grow in step, so the same index in each belongs to the same file.
        m_timeButtons.append(timeButton);
    }
    // The expanding spacers take up the spare height and push the buttons to the top. Both columns
    // get the same one, so names and times stay side by side.
    m_nameColumn->addItem(new QSpacerItem(0, 40, QSizePolicy::Ignored, QSizePolicy::Expanding));
    m_timeColumn->addItem(new QSpacerItem(0, 40, QSizePolicy::Ignored, QSizePolicy::Expanding));
}

// No disc or a single one leads to a plain click handled by discButtonClicked(); several discs get
// a menu instead.
void GettingStartedDialog::setUpDiscButton()
{
    QToolButton* button = m_taskButtons[3];
    if (m_discs.size() == 1) {
        button->setToolTip(tr("Open CD in Drive %1").arg(m_discs.first().absolutePath()));
    } else if (m_discs.size() > 1) {
        button->setToolTip(tr("Open Disk Drive Popup Menu."));
        auto* menu = new QMenu(this);
        for (const QDir& disc : qAsConst(m_discs)) {
            QAction* action = menu->addAction(tr("Open CD in Drive %1").arg(disc.absolutePath()));
            // The disc is captured by value, since the loop variable is gone by the time the
            // action is chosen.
            connect(action, &QAction::triggered, this, [this, disc]() {
                close();
                emit requestOpenDisk(disc);
            });
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        // Leaving here keeps the click unconnected; otherwise discButtonClicked() could open the
        // first disc although there is a choice.
        return;
    }
    connect(button, &QToolButton::clicked, this, &GettingStartedDialog::discButtonClicked);
}

void GettingStartedDialog::discButtonClicked()
{
    // The page stays open after the message, so another task can still be picked.
    if (m_discs.isEmpty()) {
        KRV_MessageBox box(2, tr("###NoDisksTitle"), tr("###NoDisksMessage"), QDialogButtonBox::Ok, this);
        box.exec();
        return;
    }
    close();
    emit requestOpenDisk(m_discs.first());
}

// Serves all the recent file buttons and tells them apart by the sender's stored path. The path is
// copied before anything is emitted, and an empty one closes the page without a request.
void GettingStartedDialog::recentFileClicked()
{
    const QString name = sender() ? sender()->property("RecentFileName").toString() : QString();
    if (!name.isEmpty())
        emit openRecentFile(name);
    close();
}

// Gives null for a row outside 0 to 4.
QToolButton* GettingStartedDialog::taskButton(int row) const
{
    return row >= 0 && row < 5 ? m_taskButtons[row] : nullptr;
}

QList<QToolButton*> GettingStartedDialog::recentNameButtons() const
{
    return m_nameButtons;
}

QList<QToolButton*> GettingStartedDialog::recentTimeButtons() const
{
    return m_timeButtons;
}

}  // namespace krv

#include "moc_GettingStartedDialog.cpp"
