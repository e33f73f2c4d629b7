#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

namespace krv {

// Frameless start-up splash: background picture, version lines and one HTML
// status message below them.
class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    QString message() const { return m_message; }

    static QString successHtml(const QString& text);
    static QString warningHtml(const QString& text);

public slots:
    void setMessage(const QString& html);
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QStringList m_versionLines;
    QString m_message;
};

}  // namespace krv
