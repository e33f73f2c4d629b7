#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <string>

class CategoryFrame;
class QFrame;
class QLabel;
class QToolButton;

namespace kernel {
class MedicalCaseRecord;
}

namespace krv {

// The "Information" pane of the right side bar: the description of the
// selection or the project, rendered from the description language, with
// links that select structures, restore snapshots, open projects, show
// pictures and open web pages. With no description it shows the help page.
//
// Descriptions come from project files, so the pane trusts none of it: the
// name is escaped and the HTML held to an allow-list; pictures come only
// from the project's picture store or "data:" addresses, nothing is ever
// fetched from the network or from files; web links are http, https and
// mailto only and open after the user saw the address; project links stay
// inside the open project's folder and open after the user saw the file.
class DescriptionWidget : public QWidget {
    Q_OBJECT
public:
    struct DataSources {
        std::function<kernel::MedicalCaseRecord*()> caseRecord;
        std::function<QString()> projectFileName;
        std::function<void(QString& description, QString& name)> descriptionProvider;
    };

    // Only what the pane itself resolves: pictures from the store or
    // "data:", and the compiled-in help page.
    class TextBrowser : public QTextBrowser {
    public:
        using QTextBrowser::QTextBrowser;
        QVariant loadResource(int type, const QUrl& name) override;
        void setHelpPage(const QUrl& page) { m_helpPage = page; }
        int refusedLoads = 0;

    private:
        QUrl m_helpPage;
    };

    explicit DescriptionWidget(QWidget* parent = nullptr);

    void setDataSources(DataSources sources);
    // The help page follows the colour style (1 and 3 light) and language.
    void setStyleSheetId(int id);
    void setGerman(bool german);
    bool hasDescription() const { return !m_description.isEmpty(); }
    QString newsAddress() const { return m_newsAddress; }
    TextBrowser* browser() const { return m_browser; }
    QToolButton* openCloseButton() const { return m_openClose; }
    QFrame* body() const { return m_body; }

    // What the pane asks of the user and shows; tests replace them.
    std::function<void(const QString& title, const QString& text)> showError;
    std::function<bool(const QUrl& address)> confirmWebLink;
    // Opening another project closes this one: the user sees the file first.
    std::function<bool(const QString& file)> confirmProjectLink;
    std::function<void(const QString& imageName)> showImage;

public slots:
    void updateDescription();
    void updateNews();
    void retranslate();
    // What a click on a link does; the browser's anchorClicked comes here.
    void activateLink(const QUrl& link);

signals:
    void openProject(QString filename);
    void selectMask(int id);
    void selectMesh(int id);
    void selectAnnotation(std::string name);
    void restoreSnapshot(int id);
    // A web link the user agreed to open.
    void webLinkOpened(QUrl address);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void fitHeight();
    void openProjectLink(const QString& name);
    void openWebLink(const QString& text);

    TextBrowser* m_browser = nullptr;
    CategoryFrame* m_head = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_openClose = nullptr;
    QFrame* m_body = nullptr;
    DataSources m_sources;
    QString m_description;
    QString m_name;
    QString m_newsAddress;
    int m_styleSheetId = 2;
    bool m_german = false;
};

}  // namespace krv
