/*
 * Shows a description in a browser as tall as its text, below a head that folds it away, and turns
 * clicks on its links into signals, dialogs or a web page. updateDescription() fetches the text
 * and render() sets it as HTML, or shows a built-in page while the text is empty. The browser asks
 * loadResource() for the pictures, and clicks reach activateLink(), which chooses the action by
 * prefix. The data sources are callbacks that may be unset; the dialogs are function members
 * filled in by the constructor.
 */
#include "snapshots/DescriptionWidget.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "pictures/SimpleImageView.h"
#include "project/CaseRecordQueries.h"
#include "pictures/TextureImageDatabase.h"
#include "snapshots/DescriptionMarkup.h"
#include "widgets/ButtonPictures.h"
#include "widgets/CategoryFrame.h"
#include "widgets/KRV_MessageBox.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function where it is used, so it has to stand outside any namespace;
// inside krv the name would not link.
static void initDescriptionResources()
{
    Q_INIT_RESOURCE(snapshots);
}

namespace krv {

namespace {

// Empty when the node has no "Name" or when that is not a string attribute.
std::string nameOf(kernel::InformationTreeNode& node)
{
    auto* name = dynamic_cast<kernel::ITStringAttribute*>(node.findByPath("Name"));
    return name ? name->getValue() : std::string();
}

long dbIdOf(kernel::InformationTreeNode* node)
{
    return krv::CaseEntries::resourceId(node);
}

// The buffer has to outlive the reader, which only points to it. Callers take a null image as a
// picture that could not be read.
QImage decodeWithinCap(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return TextureImageDatabase::readWithinPixelCap(reader);
}

}  // namespace

// The document calls this for what its HTML refers to. The page held in m_helpPage goes to the
// base class, pictures are looked up below, and other types are refused and counted in
// refusedLoads.
QVariant DescriptionWidget::TextBrowser::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource && !m_helpPage.isEmpty() && name == m_helpPage)
        return QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource) {
        ++refusedLoads;
        return QVariant();
    }
    const QString address = name.toString();
    if (address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const int comma = address.indexOf(',');
        // linkHtml() writes "data:image;base64,", which passes this test. Other encodings and
        // undecodable data give no picture but do not count as refused loads.
        if (comma < 0 || !address.leftRef(comma).contains(QLatin1String(";base64")))
            return QVariant();
        const QImage picture = decodeWithinCap(QByteArray::fromBase64(address.mid(comma + 1).toLatin1()));
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    const QByteArray stored = TextureImageDatabase::imageData(address);
    // A stored picture that cannot be decoded falls through and is counted as refused.
    if (!stored.isEmpty()) {
        const QImage picture = decodeWithinCap(stored);
        if (!picture.isNull())
            return picture;
    }
    // Never the network, never a file: a description names no other source.
    ++refusedLoads;
    return QVariant();
}

DescriptionWidget::DescriptionWidget(QWidget* parent) : QWidget(parent)
{
    initDescriptionResources();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    m_head = new CategoryFrame(this);
    m_head->setObjectName(QStringLiteral("descriptionHeadPanel"));
    m_head->setFrameShape(QFrame::StyledPanel);
    m_head->setFrameShadow(QFrame::Raised);
    m_head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    auto* head = new QHBoxLayout(m_head);
    head->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_head);
    head->addWidget(m_title);
    head->addSpacerItem(new QSpacerItem(307, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_openClose = new QToolButton(m_head);
    m_openClose->setObjectName(QStringLiteral("descriptionOpenCloseButton"));
    m_openClose->setCheckable(true);
    // Set before toggled is connected, so nothing reacts yet; the title and the button's look are
    // set by retranslate().
    m_openClose->setChecked(true);
    m_openClose->setProperty("LayoutType", QStringLiteral("ControlButton"));
    m_openClose->setProperty("ButtonType", QStringLiteral("OpenClose"));
    head->addWidget(m_openClose);
    layout->addWidget(m_head);

    m_body = new QFrame(this);
    m_body->setObjectName(QStringLiteral("frameDescription"));
    m_body->setFrameShape(QFrame::StyledPanel);
    m_body->setFrameShadow(QFrame::Raised);
    m_body->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* bodyLayout = new QVBoxLayout(m_body);
    m_browser = new TextBrowser(m_body);
    m_browser->setObjectName(QStringLiteral("descriptionBrowser"));
    m_browser->setProperty("Type", QStringLiteral("InfoBrowser"));
    // Scroll bars are not needed, as fitHeight() makes the browser as tall as its document.
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The browser must not follow links itself: a click just emits anchorClicked and
    // activateLink() decides.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    bodyLayout->addWidget(m_browser);
    layout->addWidget(m_body);

    // showError and showImage are called without a test and must stay set. An empty confirmWebLink
    // or confirmProjectLink counts as a refusal.
    showError = [](const QString& title, const QString& text) {
        KRV_MessageBox box(3, title, text, QDialogButtonBox::Ok, nullptr);
        box.exec();
    };
    confirmWebLink = [this](const QUrl& address) {
        KRV_MessageBox box(4, tr("Open Link"),
                           tr("Open this address in the web browser?\n\n%1")
                               .arg(address.toDisplayString()),
                           QDialogButtonBox::Yes | QDialogButtonBox::No, this);
        return box.exec() == QDialogButtonBox::Yes;
    };
    confirmProjectLink = [this](const QString& file) {
        KRV_MessageBox box(4, tr("Open Project"),
                           tr("Close the current project and open this project file?\n\n%1")
                               .arg(QDir::toNativeSeparators(file)),
                           QDialogButtonBox::Yes | QDialogButtonBox::No, this);
        return box.exec() == QDialogButtonBox::Yes;
    };
    showImage = [this](const QString& imageName) {
        SimpleImageView view(this);
        view.setImageName(imageName);
        view.loadImage();
        view.exec();
    };

    // A click on the head goes through the button, so the body's visibility and the button's look
    // both follow from toggled.
    connect(m_head, &CategoryFrame::leftMBClicked, m_openClose, &QToolButton::toggle);
    connect(m_openClose, &QToolButton::toggled, m_body, &QFrame::setVisible);
    connect(m_openClose, &QToolButton::toggled, this,
            [this](bool open) { buttonpictures::showOpenState(m_openClose, open, m_title->text()); });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &DescriptionWidget::activateLink);
    // An empty link arrives when the pointer leaves one; that clears the tooltip and hides a tip
    // still on show.
    connect(m_browser, QOverload<const QUrl&>::of(&QTextBrowser::highlighted), this, [this](const QUrl& link) {
        m_browser->setToolTip(link.toString());
        if (link.isEmpty())
            QToolTip::hideText();
    });
}

// Does not fetch the description; updateDescription() has to follow before the new source's text
// appears.
void DescriptionWidget::setDataSources(DataSources sources)
{
    m_sources = std::move(sources);
    updateNews();
}

void DescriptionWidget::setStyleSheetId(int id)
{
    m_styleSheetId = id;
    updateNews();
}

void DescriptionWidget::setGerman(bool german)
{
    m_german = german;
    updateNews();
}

void DescriptionWidget::updateDescription()
{
    // Cleared first, so without a provider, or with one that writes nothing, no old text remains
    // and the built-in page can come up.
    m_description.clear();
    m_name.clear();
    if (m_sources.descriptionProvider)
        m_sources.descriptionProvider(m_description, m_name);
    render();
}

void DescriptionWidget::updateNews()
{
    // Styles 1 and 3 are light, all others dark: German with style 1 gives an address ending in
    // "_de_light.html".
    const QString style = m_styleSheetId == 1 || m_styleSheetId == 3 ? QStringLiteral("light") : QStringLiteral("dark");
    m_newsAddress = QStringLiteral("qrc:/info/%1_%2_%3_%4.html")
                        .arg(QStringLiteral("2015-10-22"), QStringLiteral("off_launch"),
                             m_german ? QStringLiteral("de") : QStringLiteral("en"), style);
    // While a description is on show the new address is just stored; render() uses it once the
    // text is empty.
    if (m_description.isEmpty())
        render();
}

void DescriptionWidget::retranslate()
{
    m_title->setText(tr("Information"));
    // Takes its text from the title, so the title has to be translated first.
    buttonpictures::showOpenState(m_openClose, m_openClose->isChecked(), m_title->text());
    updateNews();
}

void DescriptionWidget::render()
{
    // A name alone does not count: without description text the built-in page is shown and the
    // name is not.
    if (m_description.isEmpty() && !m_newsAddress.isEmpty()) {
        // Has to precede setSource(), which loads at once, as loadResource() lets HTML through for
        // the help page alone.
        m_browser->setHelpPage(QUrl(m_newsAddress));
        m_browser->setSource(QUrl(m_newsAddress));
        fitHeight();
        return;
    }
    const QColor text = m_browser->palette().color(QPalette::Text);
    // Two hexadecimal digits per channel, padded with zeros: 255, 128, 0 gives "#ff8000".
    const QString color = QStringLiteral("#%1%2%3")
                              .arg(text.red(), 2, 16, QLatin1Char('0'))
                              .arg(text.green(), 2, 16, QLatin1Char('0'))
                              .arg(text.blue(), 2, 16, QLatin1Char('0'));
    description::ImageSource images;
    images.bytes = [](const QString& name) { return TextureImageDatabase::imageData(name); };
    // For any other location linkHtml() writes the picture without width and height.
    images.known = [](const QString& name) {
        const int where = TextureImageDatabase::imageLocation(name);
        return where == 1 || where == 2;
    };
    images.size = [](const QString& name) { return TextureImageDatabase::imageSize(name); };
    // The width between the margins: a browser 300 wide with a margin of 4 leaves 292, and
    // linkHtml() scales wider known pictures down to that.
    images.availableWidth = int(m_browser->width() - 2 * m_browser->document()->documentMargin());
    m_browser->setHtml(description::renderDocument(m_description, m_name, color, images));
    fitHeight();
}

void DescriptionWidget::fitHeight()
{
    // The height depends on where lines wrap, so the width must be set before the size is read.
    m_browser->document()->setTextWidth(m_browser->width());
    // Adds 5 and rounds to the nearest whole number: 100.2 gives 105, 100.6 gives 106. Equal
    // limits then fix the browser at that height.
    const int height = int(m_browser->document()->size().height() + 5.5);
    m_browser->setMinimumHeight(height);
    m_browser->setMaximumHeight(height);
}

void DescriptionWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Picture sizes are written into the HTML for the current width, so a new layout is not enough
    // and the HTML is built again.
    render();
}

// The first matching prefix decides, in any letter case. Links into the case record do nothing
// without a record; project, image and web links do not depend on one.
void DescriptionWidget::activateLink(const QUrl& link)
{
    const QString text = link.toString();
    auto restAfter = [&](const char* prefix) -> QString {
        const QLatin1String p(prefix);
        return text.startsWith(p, Qt::CaseInsensitive) ? text.mid(p.size()) : QString();
    };
    auto is = [&](const char* prefix) { return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
    // Asked for on each click, so no pointer to a record that has since been closed is kept.
    kernel::MedicalCaseRecord* record = m_sources.caseRecord ? m_sources.caseRecord() : nullptr;

    if (is("project:")) {
        openProjectLink(restAfter("project:"));
    } else if (is("segmentation:") || is("model:")) {
        if (!record)
            return;
        const bool mask = is("segmentation:");
        const QString name = mask ? restAfter("segmentation:") : restAfter("model:");
        // The two lookups return different types; the cast gives both branches a common base.
        kernel::InformationTreeNode* found = mask ? static_cast<kernel::InformationTreeNode*>(
                                                        kernel::findMaskByStructureName(record, name))
                                                  : kernel::findMeshByStructureName(record, name);
        // The signals carry the id, so an entry with a negative one is reported as not found.
        if (found && dbIdOf(found) >= 0) {
            if (mask)
                emit selectMask(int(dbIdOf(found)));
            else
                emit selectMesh(int(dbIdOf(found)));
            return;
        }
        if (mask)
            showError(tr("Segmentation Not Found"),
                      tr("The requested segmentation is not part of the current project file."));
        else
            showError(tr("3D Model Not Found"), tr("The requested 3D model is not part of the current project file."));
    } else if (is("annotation:")) {
        if (!record)
            return;
        // The signal carries the name stored in the leaf, not the spelling used in the link.
        if (kernel::CRAnnotationLeaf* leaf = kernel::findCaseAnnotation(record, restAfter("annotation:")))
            emit selectAnnotation(nameOf(*leaf));
        else
            showError(tr("Annotation Not Found"), tr("The requested annotation is not part of the project file."));
    } else if (is("photo:")) {
        if (!record)
            return;
        const std::string name = restAfter("photo:").toStdString();
        kernel::CRSnapshot* snapshot = kernel::findSnapshotByKey(record, name);
        // A key containing "::" is reported as not found even when the lookup returned a snapshot.
        if (snapshot && name.find("::") == std::string::npos)
            emit restoreSnapshot(int(dbIdOf(snapshot)));
        else
            showError(tr("Snapshot Not Found"),
                      tr("The requested snapshot is not part of the current project file."));
    } else if (is("image:")) {
        showImage(restAfter("image:"));
    } else {
        // Whatever matches no prefix, a bare host name included, is tried as a web address.
        openWebLink(text);
    }
}

void DescriptionWidget::openProjectLink(const QString& name)
{
    // Compares the start of the last suffix in exact case: "plan.qvn" and "plan.qvnx" pass,
    // "plan.QVN" does not.
    if (!QFileInfo(name).suffix().startsWith(QLatin1String("qvn"))) {
        showError(tr("No Project File"), tr("The requested file is not a project file."));
        return;
    }
    // Only files inside the open project's folder: a description must not
    // pick any file of the computer, nor one in the program's working folder.
    const QString project = m_sources.projectFileName ? m_sources.projectFileName() : QString();
    // canonicalPath() resolves symbolic links and is empty for a folder that does not exist; that
    // ends in the not-found message, as does having no project file name.
    const QString folder = project.isEmpty() ? QString() : QFileInfo(project).absoluteDir().canonicalPath();
    // Whole path parts are compared with "..", so "a..b.qvn" is accepted and "sub/../b.qvn"
    // refused.
    const bool relative = !name.isEmpty() && QDir::isRelativePath(name) && !name.startsWith('~')
                          && !QDir::fromNativeSeparators(name).split('/').contains(QStringLiteral(".."));
    if (!folder.isEmpty() && relative) {
        const QFileInfo target(QDir(folder).filePath(name));
        const QString canonical = target.canonicalFilePath();
        // The canonical path follows symbolic links, so one inside the folder that points
        // elsewhere fails. The added slash keeps "/data/case2/x" from matching the folder
        // "/data/case".
        if (target.isFile() && canonical.startsWith(folder + '/')) {
            if (confirmProjectLink && confirmProjectLink(target.absoluteFilePath()))
                emit openProject(target.absoluteFilePath());
            // Declining the question also ends here, without an error message.
            return;
        }
    }
    showError(tr("Project Not Found"), tr("The requested project file does not exist."));
}

void DescriptionWidget::openWebLink(const QString& text)
{
    QString address = text.trimmed();
    const QString scheme = QUrl(address).scheme().toLower();
    const bool known = scheme == QLatin1String("http") || scheme == QLatin1String("https")
                       || scheme == QLatin1String("mailto");
    if (!known) {
        // A bare host name is a web address; any other scheme (file:,
        // smb:, a program's own) could start a program on one click.
        if (!scheme.isEmpty() && !scheme.contains('.')) {
            showError(tr("Link Not Opened"), tr("Only web and mail addresses can be opened from a description."));
            return;
        }
        address.prepend(QStringLiteral("http://"));
    }
    // Strict mode leaves a malformed address invalid instead of repairing it. A mailto address has
    // no host, hence its exemption from the host test.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("mailto") && url.host().isEmpty()))
        return;
    if (confirmWebLink && confirmWebLink(url)) {
        emit webLinkOpened(url);
        QDesktopServices::openUrl(url);
    }
}

}  // namespace krv

#include "moc_DescriptionWidget.cpp"
